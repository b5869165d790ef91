#pragma once
#include <cstdio>

class FetchRun;

// Progress on a terminal: one line for each terminal being fetched (phase, bytes and records
// so far), redrawn in place under whatever was printed before; finished terminals drop out.
class ProgressLines {
public:
    explicit ProgressLines(std::FILE* out) : out_(out) {}

    void draw(const FetchRun& run);
    // Takes the lines off the screen.
    void clear();

private:
    std::FILE* out_;
    int drawn_ = 0;   // lines of the last drawing, under the cursor's line
};
