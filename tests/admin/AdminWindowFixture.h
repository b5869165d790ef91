#pragma once
// Window fixtures for the administration handlers.
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QStringList>

#include "admin/DeviceSettingsEditor.h"
#include "app/ProcessState.h"
#include "app/TfMain.h"
#include "platform/ErrorBox.h"
#include "tests/admin/QtPrinters.h"
#include "tests/support/FakeTerminalSdk.h"
#include "tests/support/RecordedErrorBoxes.h"

// Opens a real main window as after a successful connect, with the settings editor laid out
// as at start-up and the error box recorded.
class AdminWindow : public ::testing::Test {
protected:
    void openWindow(std::unique_ptr<TerminalSdk> terminal)
    {
        window = std::make_unique<TfMain>(std::move(terminal));
        // Start-up may stop before the pick lists (no terminal list beside the test);
        // lay the editor out afresh so every test starts from the same editor.
        initDeviceSettingsEditor(*window->vleDevInfo);
        window->SetUpDevInfoPickLists();
        window->PendingSettings.clear();
        window->TabSheet2->setEnabled(true);
        window->Memo1->clear();
        errorBoxes.clear();
        CurrentMachineNumber = 0;
    }

    void TearDown() override
    {
        window.reset();
        CurrentMachineNumber = 0;
    }

    QStringList memoLines() const
    {
        const QString text = window->Memo1->toPlainText();
        return text.isEmpty() ? QStringList() : text.split(u'\n');
    }

    // Changes a setting's cell the way the editor does when the operator commits a value; the
    // operator cannot edit a read-only cell.
    void edit(int item, const QString& text)
    {
        QTableWidgetItem* cell = window->vleDevInfo->item(item - 1, 1);
        ASSERT_TRUE(cell->flags() & Qt::ItemIsEditable) << "item " << item << " is read-only";
        cell->setText(text);
    }

    RecordedErrorBoxes boxes;
    QStringList& errorBoxes = boxes.texts;
    std::unique_ptr<TfMain> window;
};

// The window over the terminal test double.
class AdminWindowTest : public AdminWindow {
protected:
    void SetUp() override
    {
        auto terminal = std::make_unique<FakeTerminalSdk>();
        fake = terminal.get();
        openWindow(std::move(terminal));
        fake->calls.clear();
    }

    FakeTerminalSdk* fake = nullptr;
};
