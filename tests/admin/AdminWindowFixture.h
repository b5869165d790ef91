#pragma once
// A real main window over a FakeTerminalSdk, with the error box replaced by a recorder.
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QStringList>

#include "admin/DeviceSettingsEditor.h"
#include "app/ProcessState.h"
#include "app/TfMain.h"
#include "platform/ErrorBox.h"
#include "tests/admin/QtPrinters.h"
#include "tests/support/FakeTerminalSdk.h"

class RecordingErrorBox : public ErrorBoxPresenter {
public:
    explicit RecordingErrorBox(QStringList& texts) : texts_(texts) {}
    void show(QWidget*, const QString&, const QString& text) override { texts_ << text; }

private:
    QStringList& texts_;
};

class AdminWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previousBox_ = setErrorBoxPresenter(std::make_unique<RecordingErrorBox>(errorBoxes));
        auto terminal = std::make_unique<FakeTerminalSdk>();
        fake = terminal.get();
        window = std::make_unique<TfMain>(std::move(terminal));
        // Start-up may stop before the pick lists (no terminal list beside the test);
        // lay the editor out afresh so every test starts from the same editor.
        initDeviceSettingsEditor(*window->vleDevInfo);
        window->SetUpDevInfoPickLists();
        window->PendingSettings.clear();
        window->TabSheet2->setEnabled(true);   // as after a successful connect
        errorBoxes.clear();
        fake->calls.clear();
        CurrentMachineNumber = 0;
    }

    void TearDown() override
    {
        window.reset();
        setErrorBoxPresenter(std::move(previousBox_));
        CurrentMachineNumber = 0;
    }

    QStringList memoLines() const
    {
        const QString text = window->Memo1->toPlainText();
        return text.isEmpty() ? QStringList() : text.split(u'\n');
    }

    // Calls of one operation made to the terminal, in order.
    QStringList callsOf(const QString& operation) const
    {
        QStringList lines;
        for (const QString& call : fake->calls)
            if (call.section(u' ', 0, 0) == operation)
                lines << call;
        return lines;
    }

    QStringList errorBoxes;
    FakeTerminalSdk* fake = nullptr;
    std::unique_ptr<TfMain> window;

private:
    std::unique_ptr<ErrorBoxPresenter> previousBox_;
};
