#pragma once
// The real main window for tests, over the terminal test double or a real terminal layer,
// with the error boxes it would have shown recorded.
#include <QStringList>
#include <QTableWidgetItem>
#include <gtest/gtest.h>
#include <memory>

#include "admin/DeviceSettingsEditor.h"
#include "app/ProcessState.h"
#include "app/TfMain.h"
#include "tests/support/FakeTerminalSdk.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/RecordedErrorBoxes.h"
#include "tests/support/TestFiles.h"

// The main window over a fake terminal layer; the fake stays reachable through terminal.
struct FakeWindow {
    FakeWindow() : FakeWindow(std::make_unique<FakeTerminalSdk>()) {}
    explicit FakeWindow(std::unique_ptr<FakeTerminalSdk> fake) : terminal(*fake), window(std::move(fake)) {}

    FakeTerminalSdk& terminal;
    TfMain window;
};

// Opens the main window for one test and closes it afterwards.
class WindowTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        window.reset();
        CurrentMachineNumber = 0;
    }

    // Over the terminal test double, reachable through fake.
    TfMain& open()
    {
        auto terminal = std::make_unique<FakeTerminalSdk>();
        fake = terminal.get();
        return open(std::move(terminal));
    }
    TfMain& open(std::unique_ptr<TerminalSdk> terminal)
    {
        window = std::make_unique<TfMain>(std::move(terminal));
        return *window;
    }

    // As after a successful connect, with the settings editor laid out as at start-up.
    void openConnected(std::unique_ptr<TerminalSdk> terminal)
    {
        open(std::move(terminal));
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
    FakeTerminalSdk* fake = nullptr;
    std::unique_ptr<TfMain> window;
};

// The window over the terminal test double as after a successful connect, with no calls
// recorded yet.
class AdminWindowTest : public WindowTest {
protected:
    void SetUp() override
    {
        auto terminal = std::make_unique<FakeTerminalSdk>();
        fake = terminal.get();
        openConnected(std::move(terminal));
        fake->calls.clear();
    }
};
