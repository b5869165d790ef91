/*
 * Tests the error box path: errorBoxText adds a closing full stop, titleFromFileName turns the
 * program's file name into the caption, and runGuarded runs a handler, catches whatever it throws
 * and passes the text to the installed ErrorBoxPresenter. A fixture installs a presenter that
 * records each box, so parent, caption and text can be checked without a display, and it restores
 * the previous presenter afterwards.
 */
#include "platform/ErrorBox.h"
#include "platform/Errors.h"

#include <QCoreApplication>
#include <QWidget>
#include <cerrno>
#include <gtest/gtest.h>
#include <vector>

namespace {

// One recorded call to show.
struct ShownBox {
    QWidget* parent;
    QString caption;
    QString text;
};

// Appends to a vector owned by the fixture, which outlives the presenter because TearDown replaces
// the presenter first.
class RecordingPresenter : public ErrorBoxPresenter {
public:
    explicit RecordingPresenter(std::vector<ShownBox>& shown) : shown_(shown) {}
    void show(QWidget* parent, const QString& caption, const QString& text) override
    {
        shown_.push_back({parent, caption, text});
    }

private:
    std::vector<ShownBox>& shown_;
};

class ThrowingPresenter : public ErrorBoxPresenter {
public:
    // A presenter that itself fails, used to check that runGuarded contains a failure while
    // reporting one.
    void show(QWidget*, const QString&, const QString&) override { throw std::runtime_error("no display"); }
};

class ErrorBoxTest : public ::testing::Test {
protected:
    // setErrorBoxPresenter returns the presenter it replaces; it is kept and reinstalled in
    // TearDown so later tests find the global unchanged.
    void SetUp() override { previous_ = setErrorBoxPresenter(std::make_unique<RecordingPresenter>(shown_)); }
    void TearDown() override { setErrorBoxPresenter(std::move(previous_)); }

    std::vector<ShownBox> shown_;

private:
    std::unique_ptr<ErrorBoxPresenter> previous_;
};

// A full stop is added only when the last character sorts after '.': '/' is 0x2F, one above '.',
// so "path/" gets one, while '-' (0x2D), ',' and '!' sort before it and add nothing. Empty text
// stays empty.
TEST(ErrorBoxText, AppendsAFullStopAfterCharactersThatSortAfterIt)
{
    const struct {
        const char* message;
        const char* shown;
    } cases[] = {
        {"File not found", "File not found."},
        {"x.", "x."},
        {"abc!", "abc!"},
        {"I/O error 5", "I/O error 5."},
        {"done,", "done,"},
        {"a-", "a-"},
        {"path/", "path/."},
        {"Bağlantı Kurulamadı", "Bağlantı Kurulamadı."},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(errorBoxText(QString::fromUtf8(c.message)), QString::fromUtf8(c.shown)) << c.message;
}

// The title is the name up to the first '.', with the first letter upper-cased and the rest
// lower-cased the same way in every locale, so 'I' becomes 'i'. A leading '.' gives an empty
// title.
TEST(ApplicationTitle, FileNameUpToTheFirstFullStopCapitalised)
{
    const struct {
        const char* fileName;
        const char* title;
    } cases[] = {
        {"yoklama", "Yoklama"},
        {"YOKLAMA.EXE", "Yoklama"},
        {"my.app.bin", "My"},
        {"yoklama-Sim", "Yoklama-sim"},
        {"çIKTI", "Çikti"},   // case is changed the same way in every locale
        {".hidden", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(titleFromFileName(QString::fromUtf8(c.fileName)), QString::fromUtf8(c.title)) << c.fileName;
    // This test program is named platform_tests.
    EXPECT_EQ(applicationTitle(), QStringLiteral("Platform_tests"));
}

// Every kind of throw ends as one box on the given parent, captioned with the application title. A
// thrown value that is not an exception class shows "Unknown exception.".
TEST_F(ErrorBoxTest, ShowsTheTextOfWhateverLeavesTheHandler)
{
    const struct {
        const char* name;
        std::function<void()> handler;
        QString text;
    } cases[] = {
        {"file error", [] { throw FileError(ENOENT); }, QStringLiteral("File not found.")},
        {"conversion error", [] { throw ConversionError("'x' is not a valid integer value"); },
         QStringLiteral("'x' is not a valid integer value.")},
        {"standard exception", [] { throw std::out_of_range("Index out of range"); },
         QStringLiteral("Index out of range.")},
        {"UTF-8 text", [] { throw MessageError("Bağlı değil"); }, QStringLiteral("Bağlı değil.")},
        {"not an exception class", [] { throw 42; }, QStringLiteral("Unknown exception.")},
    };
    QWidget parent;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        shown_.clear();
        EXPECT_FALSE(runGuarded(&parent, c.handler));
        ASSERT_EQ(shown_.size(), 1u);
        EXPECT_EQ(shown_[0].parent, &parent);
        EXPECT_EQ(shown_[0].caption, applicationTitle());
        EXPECT_EQ(shown_[0].text, c.text);
    }
}

// The throw ends the handler, so step 2 never runs. A later handler that completes returns true
// and shows no box.
TEST_F(ErrorBoxTest, HandlerEndsAtTheFailingStep)
{
    std::vector<int> steps;
    const bool completed = runGuarded(nullptr, [&] {
        steps.push_back(1);
        throw FileError(EACCES);
        steps.push_back(2);
    });
    EXPECT_FALSE(completed);
    EXPECT_EQ(steps, std::vector<int>{1});
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_EQ(shown_[0].text, QStringLiteral("File access denied."));

    EXPECT_TRUE(runGuarded(nullptr, [&] { steps.push_back(3); }));
    EXPECT_EQ(steps, (std::vector<int>{1, 3}));
    EXPECT_EQ(shown_.size(), 1u);
}

// Even when the presenter throws, runGuarded still returns false and nothing escapes it. The
// recording presenter is put back so TearDown can restore the original.
TEST_F(ErrorBoxTest, AFailingPresenterLetsNothingOut)
{
    auto recording = setErrorBoxPresenter(std::make_unique<ThrowingPresenter>());
    EXPECT_NO_THROW(EXPECT_FALSE(runGuarded(nullptr, [] { throw FileError(ENOSPC); })));
    setErrorBoxPresenter(std::move(recording));
}

} // namespace
