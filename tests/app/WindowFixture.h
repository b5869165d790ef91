#pragma once
// Builds the real main window over the terminal test double and records what the error
// box would have shown.
#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

#include "app/TfMain.h"
#include "platform/ErrorBox.h"
#include "platform/DataDir.h"
#include "tests/support/FakeTerminalSdk.h"
#include "tests/support/RecordedErrorBoxes.h"

class WindowTest : public ::testing::Test {
protected:
    void TearDown() override { window.reset(); }

    // Each test binary has its own directory, so the files beside it belong to its tests.
    static QString besideExecutable(const char* name) { return dataDir() + name; }
    static void writeBesideExecutable(const char* name, const QByteArray& bytes)
    {
        QFile file(besideExecutable(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    TfMain& open()
    {
        auto terminal = std::make_unique<FakeTerminalSdk>();
        fake = terminal.get();
        window = std::make_unique<TfMain>(std::move(terminal));
        return *window;
    }

    RecordedErrorBoxes boxes;
    QStringList& errorBoxes = boxes.texts;
    FakeTerminalSdk* fake = nullptr;
    std::unique_ptr<TfMain> window;
};
