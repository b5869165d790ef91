#pragma once
#include <QByteArray>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <memory>

#include "sdk/TerminalSdk.h"
#include "ui_TfMain.h"

class BusyWindow;
class QFileDialog;
class QTimer;

// The one main window. Its controls come from TfMain.ui and keep their layout names
// (BitBtn1, sgTermList, ...). Handlers take the sending object, as the layout binds them;
// each runs through the error-box guard. Handlers are defined in their subsystem's folder.
class TfMain : public QWidget, public Ui::TfMain {
    Q_OBJECT

public:
    // Takes the terminal layer, whose calls then run off the window's thread; sets fMain,
    // builds the layout and runs FormCreate.
    explicit TfMain(std::unique_ptr<TerminalSdk> terminal, QWidget* parent = nullptr);
    ~TfMain() override;

    // app/
    void FormCreate(QObject* Sender);
    void Timer1Timer(QObject* Sender);

    // terminals/
    void BitBtn1Click(QObject* Sender);
    void BitBtn2Click(QObject* Sender);

    // connection/
    void BitBtn3Click(QObject* Sender);
    void ShowDeviceSummary();
    QString ReadTerminalClockText();

    // transfer/
    void ReadTransferFileSetting();   // FormCreate step 3
    void SpeedButton1Click(QObject* Sender);
    void bitbtBilgiAktarClick(QObject* Sender);

    // admin/
    void SpeedButton2Click(QObject* Sender);
    void SpeedButton3Click(QObject* Sender);
    void SpeedButton4Click(QObject* Sender);
    void SpeedButton5Click(QObject* Sender);
    void BitBtn4Click(QObject* Sender);
    void BitBtn5Click(QObject* Sender);
    void BitBtn6Click(QObject* Sender);
    void BitBtn7Click(QObject* Sender);
    void BitBtn8Click(QObject* Sender);
    void SetUpDevInfoEditor();        // at construction
    void SetUpDevInfoPickLists();     // FormCreate step 4
    void BitBtn9Click(QObject* Sender);
    void BitBtn10Click(QObject* Sender);

    std::unique_ptr<TerminalSdk> Terminal;   // the terminal layer
    QFileDialog* OpenDlg = nullptr;          // transfer-file chooser
    QTimer* Timer1 = nullptr;                // one-second system clock
    QByteArray PendingSettings;              // flag "1" at position i marks device setting i pending

private:
    using Handler = void (TfMain::*)(QObject*);
    // Runs one handler through the error-box guard; while a terminal call runs, only the clock's.
    void runHandler(Handler handler, QObject* sender);

    BusyWindow* busy_ = nullptr;   // the window while a handler waits for a terminal call
    QMetaObject::Connection devInfoEditTracking_;   // marks edited settings pending
};

// Terminal list file, beside the executable; reach the grid through fMain.
void LoadTerminalList();
void SaveTerminalList();
