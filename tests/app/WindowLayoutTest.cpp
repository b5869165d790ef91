// The main window as the operator first sees it: controls, captions, fonts, colours,
// start state, keyboard order and which control starts which handler.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "tests/support/WindowFixture.h"

namespace {

// Each test gets a freshly built window from WindowTest::open, which the base TearDown destroys
// again. The `fake` pointer gives the test the terminal test double that the window uses, so a
// test can see which terminal calls a click made.
class WindowLayoutTest : public WindowTest {
protected:
    // An empty list starts the window without an error.
    void SetUp() override
    {
        // The base set-up runs first, so the fixture's own steps come after anything WindowTest
        // prepares.
        WindowTest::SetUp();
        // The list must exist before open(), because the window reads it while it is being built.
        // Without it, start-up records "File not found." in errorBoxes and skips the steps after
        // the list, which would break tests that expect an empty error record.
        writeBesideExecutable("TermList.lst", {});
        open();
    }

    // This looks up a control by object name under the window. When the control is missing, it
    // records a non-fatal failure that names it and still returns nullptr, so a caller that goes
    // on to use the pointer needs its own ASSERT.
    template <class T = QWidget>
    T* control(const char* name)
    {
        // findChild searches recursively by default, so it also finds controls nested in the tab
        // sheets, the group box and the panel.
        T* found = window->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
};

// This returns the text a control shows, chosen by its Qt type: a label's or button's text, a line
// edit's contents or a group box's title. Any other type gives an empty string.
QString caption(QWidget* widget)
{
    if (auto* label = qobject_cast<QLabel*>(widget))
        return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        return button->text();
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        return edit->text();
    if (auto* box = qobject_cast<QGroupBox*>(widget))
        return box->title();
    return {};
}

// One expected control. The class name is compared exactly with the meta-object's name, so a
// subclass of the expected class would not match. The parent is the object name of the direct
// parent widget.
struct ControlRow {
    const char* name;
    const char* className;
    const char* parent;
    QRect geometry;
    const char* caption;   // nullptr: the control shows no text of its own
};

// Positions are relative to the parent; captions keep their "&" accelerators.
const ControlRow controlRows[] = {
    {"PageControl1", "QTabWidget", "TfMain", {0, 0, 673, 433}, nullptr},
    {"Label1", "QLabel", "TabSheet1", {8, 0, 14, 13}, "No"},
    {"Label2", "QLabel", "TabSheet1", {50, 0, 40, 13}, "Terminal"},
    {"Label3", "QLabel", "TabSheet1", {150, 0, 36, 13}, "TCP/IP"},
    {"Label4", "QLabel", "TabSheet1", {240, 0, 36, 13}, "Port No"},
    {"Label11", "QLabel", "TabSheet1", {280, 0, 51, 13}, "Baud Rate"},
    {"termNo", "TNumEdit", "TabSheet1", {10, 16, 40, 21}, "1"},
    {"termAd", "QLineEdit", "TabSheet1", {50, 16, 100, 21}, "Terminal"},
    {"tcpip", "QLineEdit", "TabSheet1", {150, 16, 90, 21}, ""},
    {"port", "QLineEdit", "TabSheet1", {240, 16, 40, 21}, ""},
    {"cbBoudRate", "QComboBox", "TabSheet1", {280, 16, 100, 21}, nullptr},
    {"BitBtn1", "QPushButton", "TabSheet1", {8, 48, 89, 25}, "&Ekle"},
    {"BitBtn2", "QPushButton", "TabSheet1", {288, 48, 89, 25}, "&Sil"},
    {"Label5", "QLabel", "TabSheet1", {384, 24, 49, 13}, "Durum : "},
    {"Label6", "QLabel", "TabSheet1", {448, 24, 74, 13}, "Bağlı Değil..."},
    {"sgTermList", "StringGrid", "TabSheet1", {8, 80, 369, 249}, nullptr},
    {"Memo1", "QPlainTextEdit", "TabSheet1", {384, 40, 281, 289}, nullptr},
    {"BitBtn3", "QPushButton", "TabSheet1", {88, 336, 130, 33}, "&Bağlan"},
    {"bitbtBilgiAktar", "QPushButton", "TabSheet1", {432, 336, 130, 33}, "Bilgi &Aktar"},
    {"Gauge1", "Gauge", "TabSheet1", {8, 376, 649, 25}, nullptr},
    {"Label7", "QLabel", "TabSheet2", {8, 8, 129, 13}, "Bilgilerin Aktarılacağı Dosya"},
    {"edTermFile", "QLineEdit", "TabSheet2", {8, 24, 593, 21}, nullptr},
    {"SpeedButton1", "QToolButton", "TabSheet2", {600, 24, 23, 22}, ""},
    {"GroupBox1", "QGroupBox", "TabSheet2", {8, 48, 649, 345}, " Terminal Ayarları "},
    {"Label8", "QLabel", "GroupBox1", {16, 24, 111, 13}, "Terminal Tarihi ve Saati"},
    {"Label9", "QLabel", "GroupBox1", {16, 48, 103, 13}, "Sistem Tarihi Ve Saati"},
    {"Label10", "QLabel", "GroupBox1", {16, 80, 41, 13}, "Ip Adresi"},
    {"edTermDateTime", "QLineEdit", "GroupBox1", {136, 16, 121, 21}, ""},
    {"edSystemDateTime", "QLineEdit", "GroupBox1", {136, 40, 121, 21}, ""},
    {"edTerminalIp", "QLineEdit", "GroupBox1", {136, 72, 121, 21}, "edTerminalIp"},
    {"SpeedButton2", "QToolButton", "GroupBox1", {264, 16, 23, 22}, ""},
    {"SpeedButton3", "QToolButton", "GroupBox1", {288, 16, 23, 22}, ""},
    {"SpeedButton4", "QToolButton", "GroupBox1", {264, 40, 23, 22}, ""},
    {"SpeedButton5", "QToolButton", "GroupBox1", {264, 72, 23, 22}, ""},
    {"Panel1", "QFrame", "GroupBox1", {72, 136, 169, 169}, nullptr},
    {"BitBtn4", "QPushButton", "Panel1", {8, 8, 153, 25}, "Yöneticileri Sil"},
    {"BitBtn5", "QPushButton", "Panel1", {8, 40, 153, 25}, "Ekranı Temizle"},
    {"BitBtn6", "QPushButton", "Panel1", {8, 72, 153, 25}, "Beep"},
    {"BitBtn7", "QPushButton", "Panel1", {8, 104, 153, 25}, "Yeniden Başlat"},
    {"BitBtn8", "QPushButton", "Panel1", {8, 136, 153, 25}, "Terminali Kapat"},
    {"BitBtn9", "QPushButton", "GroupBox1", {320, 16, 100, 25}, "Ayarları Oku"},
    {"BitBtn10", "QPushButton", "GroupBox1", {536, 16, 100, 25}, "Ayarları Yükle"},
    {"vleDevInfo", "ValueListEditor", "GroupBox1", {320, 48, 313, 289}, nullptr},
    {"Image1", "QLabel", "TabSheet3", {8, 8, 57, 49}, nullptr},
    {"Label12", "QLabel", "TabSheet3", {80, 16, 303, 13}, "Terminal Aktarım Programı (Face Reader)"},
    {"Label13", "QLabel", "TabSheet3", {80, 32, 90, 13}, "Versiyon : 1.0.0"},
    {"Image2", "QLabel", "TabSheet3", {0, 64, 665, 225}, nullptr},
    {"Label14", "QLabel", "TabSheet3", {256, 296, 124, 13}, nullptr},
    {"Label15", "QLabel", "TabSheet3", {232, 312, 178, 13}, nullptr},
    {"Label16", "QLabel", "TabSheet3", {224, 328, 200, 13}, nullptr},
    {"Label17", "QLabel", "TabSheet3", {496, 368, 167, 13}, "Yoklama geliştiricileri"},
    {"Label18", "QLabel", "TabSheet3", {464, 384, 201, 13}, "yoklama@example.com"},
};

TEST_F(WindowLayoutTest, EveryControlHasItsClassParentPlaceAndCaption)
{
    for (const ControlRow& row : controlRows) {
        // The trace puts the row's control name on every failure inside the loop.
        SCOPED_TRACE(row.name);
        QWidget* widget = control(row.name);
        // This stops the whole test at the first missing control, because the lines after it use
        // the pointer.
        ASSERT_NE(widget, nullptr);
        EXPECT_STREQ(widget->metaObject()->className(), row.className);
        // Tab-sheet controls must sit directly on TabSheet1, TabSheet2 or TabSheet3.
        // PageControl1's parent must be the window, whose object name is TfMain.
        EXPECT_EQ(widget->parentWidget()->objectName(), row.parent);
        auto* label = qobject_cast<QLabel*>(widget);
        // Only labels that show text get the looser check. Labels that hold a picture, such as
        // Image1 and Image2, fall to the exact geometry check below.
        if (label && label->pixmap().isNull()) {
            // Captions size their label, which never comes out narrower than laid out.
            EXPECT_EQ(widget->pos(), row.geometry.topLeft());
            EXPECT_EQ(widget->height(), row.geometry.height());
            EXPECT_GE(widget->width(), row.geometry.width());
            // This catches text that does not fit. For example, a label laid out 40 wide whose
            // text needs 45 must have grown to at least 45.
            EXPECT_GE(widget->width(), widget->sizeHint().width()) << "caption is cut";
        } else {
            // Every other control, and every picture label, must have exactly the position and
            // size in the table.
            EXPECT_EQ(widget->geometry(), row.geometry);
        }
        // A null caption skips the text check. An empty string instead requires the control to
        // show no text.
        if (row.caption)
            EXPECT_EQ(caption(widget), QString::fromUtf8(row.caption));
    }
}

TEST_F(WindowLayoutTest, WindowIsFixedCentredAndTitled)
{
    // The size is the same 673 by 433 that PageControl1 has in the table, so the tab widget fills
    // the window.
    EXPECT_EQ(window->size(), QSize(673, 433));
    // Equal minimum and maximum sizes keep the window from being resized. Together with the
    // missing maximize hint, it keeps the size fixed.
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    EXPECT_EQ(window->windowTitle(), QString::fromUtf8("Terminal Programı .::Korvana::."));
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(window->windowFlags() & Qt::WindowMinimizeButtonHint);
    // The window icon must offer a 48 by 48 size, the same size the about tab's Image1 shows.
    EXPECT_TRUE(window->windowIcon().availableSizes().contains(QSize(48, 48)));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // A tolerance of 2 on the summed offset allows the integer centres of the window and the
    // screen to differ by one pixel on each axis.
    EXPECT_LE((window->geometry().center() - screen.center()).manhattanLength(), 2);

    // The titles are listed in page order, so index i is PageControl1's page i.
    const char* tabs[] = {"Bağlantı", "Ayarlar", "Hakkında"};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(window->PageControl1->tabText(i), QString::fromUtf8(tabs[i]));
}

TEST_F(WindowLayoutTest, FontsAreTheSansFaceBoldOnThePagesRegularOnTheLabels)
{
    // The font is given in pixels, so pixelSize is checked. Qt returns -1 from pixelSize for a
    // font set in points.
    EXPECT_EQ(window->font().family(), "DejaVu Sans Condensed");
    EXPECT_EQ(window->font().pixelSize(), 11);
    EXPECT_FALSE(window->font().bold());
    // The window's font is regular, so each control in this list must have been set bold on its
    // own while keeping the 11-pixel size.
    const char* bold[] = {"termNo", "termAd", "cbBoudRate", "BitBtn1", "Label5", "Label6", "sgTermList",
                          "Memo1", "GroupBox1", "BitBtn4", "Label12", "Label17"};
    for (const char* name : bold) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(control(name)->font().bold());
        EXPECT_EQ(control(name)->font().pixelSize(), 11);
    }
    // These labels keep the window's regular face.
    const char* regular[] = {"Label1", "Label2", "Label3", "Label4", "Label11", "Label7", "Label8", "Label9",
                             "Label10"};
    for (const char* name : regular) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(control(name)->font().bold());
        EXPECT_EQ(control(name)->font().pixelSize(), 11);
    }
    // The settings editor has its own regular 12-pixel face, cells and title row alike, on a
    // bold group box.
    for (const QWidget* editor : {static_cast<QWidget*>(window->vleDevInfo),
                                  static_cast<QWidget*>(window->vleDevInfo->horizontalHeader())}) {
        // The class name in the trace tells apart the editor and its header when one of them
        // fails.
        SCOPED_TRACE(editor->metaObject()->className());
        EXPECT_FALSE(editor->font().bold());
        EXPECT_EQ(editor->font().pixelSize(), 12);
    }
}

// Buttons are checked on their ButtonText role and labels on WindowText, both in the Active colour
// group.
TEST_F(WindowLayoutTest, CaptionColours)
{
    const struct {
        const char* name;
        QPalette::ColorRole role;
        QColor colour;
    } rows[] = {
        {"BitBtn1", QPalette::ButtonText, Qt::blue},        {"BitBtn2", QPalette::ButtonText, Qt::blue},
        {"BitBtn3", QPalette::ButtonText, Qt::red},         {"bitbtBilgiAktar", QPalette::ButtonText, Qt::red},
        {"Label6", QPalette::WindowText, Qt::red},          {"Label17", QPalette::WindowText, Qt::red},
        {"Label18", QPalette::WindowText, Qt::red},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(control(row.name)->palette().color(QPalette::Active, row.role), row.colour);
    }
    // Label5 sits beside the red status text Label6, and only the status text is red.
    EXPECT_NE(control("Label5")->palette().color(QPalette::WindowText), QColor(Qt::red));
}

TEST_F(WindowLayoutTest, StartsOnTheConnectionTabNotConnected)
{
    EXPECT_EQ(window->PageControl1->currentWidget(), window->TabSheet1);
    // The transfer button stays disabled until a connect succeeds, as the connection tests check
    // by enabling it only after "Bağlı...".
    EXPECT_FALSE(window->bitbtBilgiAktar->isEnabled());
    EXPECT_TRUE(window->Memo1->toPlainText().isEmpty());
    EXPECT_TRUE(window->Memo1->isReadOnly());
    EXPECT_TRUE(window->edSystemDateTime->isReadOnly());
    EXPECT_TRUE(window->edSystemDateTime->text().isEmpty());   // until the first tick
    // termNo accepts at most 20 characters.
    EXPECT_EQ(window->termNo->maxLength(), 20);
    EXPECT_EQ(window->Gauge1->Progress(), 0);
    // The default rate is 115200, the last and highest entry of the list below.
    EXPECT_EQ(window->cbBoudRate->currentText(), "115200");
    // A non-editable combo box lets the operator choose only the listed rates.
    EXPECT_FALSE(window->cbBoudRate->isEditable());
    QStringList rates;
    for (int i = 0; i < window->cbBoudRate->count(); ++i)
        rates << window->cbBoudRate->itemText(i);
    EXPECT_EQ(rates, QStringList({"1200", "2400", "4800", "9600", "19200", "38400", "115200"}));

    // Index i holds the hint for SpeedButton(i+1). SpeedButton1, the file picker, has no tooltip.
    const QStringList hints = {"", "Terminal Tarih ve Saatini Ayarla", "Terminal Tarih ve Saatini Oku",
                               "Terminal Tarih ve Saatine Sistem Tarihine ayarla", "Terminal IP Adresini Ayarla"};
    for (int i = 0; i < hints.size(); ++i) {
        // This builds the object names SpeedButton1 to SpeedButton5 from the loop index.
        const QByteArray name = "SpeedButton" + QByteArray::number(i + 1);
        auto* button = control<QToolButton>(name.constData());
        SCOPED_TRACE(name.constData());
        EXPECT_EQ(button->toolTip(), hints[i]);
        EXPECT_TRUE(button->autoRaise());
        EXPECT_EQ(button->iconSize(), QSize(16, 16));
        EXPECT_FALSE(button->icon().isNull());
        // NoFocus keeps these small tool buttons off the keyboard focus path.
        EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
    }
    // Both large action buttons on the connection tab carry 24-pixel icons.
    for (const char* name : {"BitBtn3", "bitbtBilgiAktar"}) {
        auto* button = control<QAbstractButton>(name);
        EXPECT_FALSE(button->icon().isNull()) << name;
        EXPECT_EQ(button->iconSize(), QSize(24, 24)) << name;
    }
}

TEST_F(WindowLayoutTest, SettingsTabCanBeShownButItsControlsDoNotReact)
{
    // The window must be shown before simulated mouse clicks can reach the tab bar.
    window->show();
    EXPECT_TRUE(window->PageControl1->isTabEnabled(1));
    // This clicks the centre of the second tab's rectangle, as an operator would.
    QTest::mouseClick(window->PageControl1->tabBar(), Qt::LeftButton, {},
                      window->PageControl1->tabBar()->tabRect(1).center());
    ASSERT_EQ(window->PageControl1->currentWidget(), window->TabSheet2);
    EXPECT_TRUE(window->BitBtn6->isVisible());
    // The page can be opened, yet its controls are disabled before a connect; disabling a parent
    // disables its children.
    EXPECT_FALSE(window->BitBtn6->isEnabled());

    // Qt does not deliver clicks to disabled widgets, so none of these three reaches a handler or
    // the terminal double.
    QTest::mouseClick(window->BitBtn6, Qt::LeftButton);
    QTest::mouseClick(window->SpeedButton4, Qt::LeftButton);
    QTest::mouseClick(window->BitBtn9, Qt::LeftButton);
    EXPECT_TRUE(fake->calls.isEmpty()) << fake->calls.join("; ").toStdString();
    // The path is read first, so the check can show that typing into the disabled edit changed
    // nothing.
    const QString path = window->edTermFile->text();
    window->edTermFile->setFocus();
    QTest::keyClicks(window->edTermFile, "x");
    EXPECT_EQ(window->edTermFile->text(), path);
}

TEST_F(WindowLayoutTest, DialogAndTimerCarryTheirNames)
{
    EXPECT_EQ(window->findChild<QFileDialog*>("OpenDlg"), window->OpenDlg);
    EXPECT_EQ(window->findChild<QTimer*>("Timer1"), window->Timer1);
}

TEST_F(WindowLayoutTest, DialogForTheTransferFile)
{
    ASSERT_NE(window->OpenDlg, nullptr);
    // With the window as parent, the dialog is destroyed along with it.
    EXPECT_EQ(window->OpenDlg->parent(), window.get());
    EXPECT_EQ(window->OpenDlg->nameFilters(), QStringList({QString::fromUtf8("Terminal Dosyası (*.txt)")}));
    EXPECT_EQ(window->OpenDlg->fileMode(), QFileDialog::AnyFile);   // a new file name is taken
    EXPECT_TRUE(window->OpenDlg->testOption(QFileDialog::DontUseNativeDialog));
    // The dialog starts with exactly one preselected file, named Records.txt.
    ASSERT_EQ(window->OpenDlg->selectedFiles().size(), 1);
    EXPECT_TRUE(window->OpenDlg->selectedFiles().first().endsWith("/Records.txt"));
}

TEST_F(WindowLayoutTest, AboutTabShowsTheIconAndTheLogoUnscaled)
{
    auto* icon = control<QLabel>("Image1");
    // The pixmaps keep their own sizes and are not stretched to the label geometry in the table.
    EXPECT_EQ(icon->pixmap().size(), QSize(48, 48));
    EXPECT_FALSE(icon->hasScaledContents());
    EXPECT_EQ(icon->alignment(), Qt::AlignLeft | Qt::AlignTop);
    auto* logo = control<QLabel>("Image2");
    EXPECT_EQ(logo->pixmap().size(), QSize(364, 200));
    EXPECT_FALSE(logo->hasScaledContents());
    EXPECT_EQ(logo->alignment(), Qt::AlignCenter);
}

// The Tab key walks the connection tab in the laid-out order, then the tab headers, then
// back to the grid; the transfer button joins the walk only when it is enabled.
TEST_F(WindowLayoutTest, TabKeyCyclesThroughTheConnectionTab)
{
    // Each case gives the expected order of focus. Entry k is the control that has focus after k
    // presses of Tab.
    const struct {
        bool transferEnabled;
        QStringList order;
    } cases[] = {
        {false, {"sgTermList", "termNo", "termAd", "tcpip", "port", "BitBtn1", "BitBtn2", "BitBtn3", "Memo1",
                 "cbBoudRate", "tabs", "sgTermList"}},
        {true, {"sgTermList", "termNo", "termAd", "tcpip", "port", "BitBtn1", "BitBtn2", "BitBtn3", "Memo1",
                "bitbtBilgiAktar", "cbBoudRate", "tabs", "sgTermList"}},
    };
    window->show();
    window->activateWindow();
    // Focus moves and key events need an active window, so the test waits for it before sending
    // keys.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.transferEnabled ? "transfer enabled" : "transfer disabled");
        // The same window serves both cases. Toggling the button before each walk shows that Qt's
        // focus chain skips a disabled widget.
        window->bitbtBilgiAktar->setEnabled(c.transferEnabled);
        // Every walk starts from the grid, the first entry in both orders.
        window->sgTermList->setFocus();
        QStringList visited;
        for (int step = 0; step < c.order.size(); ++step) {
            QWidget* focus = QApplication::focusWidget();
            ASSERT_NE(focus, nullptr);
            // The tab bar is recorded as "tabs" so it can be compared with the expected list
            // without relying on its object name.
            visited << (focus == window->PageControl1->tabBar() ? QString("tabs") : focus->objectName());
            // The key goes to whichever control has focus now, so the next loop pass reads where
            // Tab moved it.
            QTest::keyClick(focus, Qt::Key_Tab);
        }
        // Joined strings put the whole walk into one failure message.
        EXPECT_EQ(visited.join(' ').toStdString(), c.order.join(' ').toStdString());
    }
}

TEST_F(WindowLayoutTest, F1DoesNothing)
{
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    for (QWidget* widget : {static_cast<QWidget*>(window->sgTermList), static_cast<QWidget*>(window->termAd),
                            static_cast<QWidget*>(window->BitBtn3)}) {
        // For each control, F1 must leave focus in place, open no window or modal dialog, and
        // reach neither the terminal nor the error box.
        widget->setFocus();
        QTest::keyClick(widget, Qt::Key_F1);
        EXPECT_EQ(QApplication::focusWidget(), widget);
        EXPECT_EQ(QApplication::activeWindow(), window.get());
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
    EXPECT_TRUE(fake->calls.isEmpty());
    EXPECT_TRUE(errorBoxes.isEmpty());
}

// Each button reaches its own handler, seen by the terminal call that handler makes.
TEST_F(WindowLayoutTest, ClicksReachTheirHandlers)
{
    window->show();
    // TabSheet2 and the transfer button are enabled directly, so their handlers can be reached
    // without a real connect.
    window->TabSheet2->setEnabled(true);
    window->bitbtBilgiAktar->setEnabled(true);
    // The transfer handler writes its records into a file beside the test binary.
    window->edTermFile->setText(besideExecutable("ClickRecords.txt"));
    // These are columns 1 to 5 of data row 1: number, name, address, port and baud rate. Column 0
    // is the fixed column.
    const char* cells[] = {"7", "Kapı", "127.0.0.1", "4370", "115200"};
    for (int col = 1; col <= 5; ++col)
        window->sgTermList->SetCell(col, 1, QString::fromUtf8(cells[col - 1]));

    // Each button is paired with the start of the first terminal call its handler makes.
    const struct {
        QAbstractButton* button;
        const char* firstCall;
    } rows[] = {
        {window->BitBtn3, "ConnectNetwork 127.0.0.1 4370"},
        {window->bitbtBilgiAktar, "LoadAttendanceLog 0"},
        {window->SpeedButton2, "WriteTerminalClock 0 2024 3 5 8 7 0"},
        {window->SpeedButton3, "ReadTerminalClock 0"},
        {window->SpeedButton4, "SyncTerminalClock 0"},
        {window->SpeedButton5, "WriteTerminalAddress 0 edTerminalIp"},
        {window->BitBtn4, "ClearAdmins 0"},
        {window->BitBtn5, "ClearTerminalScreen"},
        {window->BitBtn6, "SoundBeep"},
        {window->BitBtn7, "RestartTerminal 0"},
        {window->BitBtn8, "PowerOffTerminal 0"},
        {window->BitBtn9, "ReadDeviceInfo 0"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.button->objectName().toStdString());
        fake->calls.clear();
        // A connect rewrites both fields from the terminal.
        window->edTermDateTime->setText("2024.03.05 08:07");
        // SpeedButton5 passes this text on unchanged as the address argument of
        // WriteTerminalAddress.
        window->edTerminalIp->setText("edTerminalIp");
        QTest::mouseClick(row.button, Qt::LeftButton);
        // If a handler failed before reaching the terminal, the failure message shows the error
        // box texts.
        ASSERT_FALSE(fake->calls.isEmpty()) << errorBoxes.join("; ").toStdString();
        // Only the prefix is compared, because a handler may make more calls and pass more
        // arguments after the first ones.
        EXPECT_TRUE(fake->calls.first().startsWith(row.firstCall)) << fake->calls.first().toStdString();
    }

    fake->calls.clear();
    // The grid's model holds the data rows only: model row 0 is data row 1.
    const QRect nameCell = window->sgTermList->visualRect(window->sgTermList->model()->index(0, 1));
    // The first click of a double-click makes the row current, as the operator's does.
    QTest::mouseClick(window->sgTermList->viewport(), Qt::LeftButton, {}, nameCell.center());
    // A double-click on a data cell connects to the current row, with the same call that BitBtn3
    // makes.
    QTest::mouseDClick(window->sgTermList->viewport(), Qt::LeftButton, {}, nameCell.center());
    ASSERT_FALSE(fake->calls.isEmpty());
    EXPECT_EQ(fake->calls.first(), "ConnectNetwork 127.0.0.1 4370");
    EXPECT_TRUE(errorBoxes.isEmpty()) << errorBoxes.join("; ").toStdString();
}

// Enter, on the main keyboard or the keypad, clicks the focused button as Space does.
TEST_F(WindowLayoutTest, EnterClicksTheFocusedButton)
{
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    window->TabSheet2->setEnabled(true);
    window->bitbtBilgiAktar->setEnabled(true);
    window->edTermFile->setText(besideExecutable("EnterRecords.txt"));
    // findChildren searches every page, so hidden pages count too. The eleven buttons are BitBtn1
    // to BitBtn10 plus bitbtBilgiAktar; the tool buttons are not QPushButtons.
    const QList<QPushButton*> buttons = window->PageControl1->findChildren<QPushButton*>();
    ASSERT_EQ(buttons.size(), 11);
    for (QPushButton* button : buttons) {
        SCOPED_TRACE(button->objectName().toStdString());
        // The page holding the button is made current first, because a widget on a hidden page
        // cannot take focus.
        window->PageControl1->setCurrentWidget(window->TabSheet2->isAncestorOf(button) ? window->TabSheet2
                                                                                       : window->TabSheet1);
        button->setFocus();
        ASSERT_TRUE(button->hasFocus());
        // The spy counts clicks per button, so each of the three keys below must give exactly one.
        QSignalSpy clicks(button, &QAbstractButton::clicked);
        QTest::keyClick(button, Qt::Key_Return);
        // KeypadModifier makes this the keypad's Enter rather than the main Return key.
        QTest::keyClick(button, Qt::Key_Enter, Qt::KeypadModifier);
        QTest::keyClick(button, Qt::Key_Space);
        EXPECT_EQ(clicks.count(), 3);
    }
    // The handlers may have created the transfer file, so it is removed to keep it from other
    // tests in the same directory.
    QFile::remove(besideExecutable("EnterRecords.txt"));
}

// A failing handler ends at the failing step and shows the error box; the window goes on.
TEST_F(WindowLayoutTest, FailingHandlerShowsTheErrorBox)
{
    window->show();
    // The address is empty, so the row connects over serial. Its baud rate and number convert, but
    // the port text does not, so the handler stops there.
    const char* cells[] = {"1", "Seri", "", "COM?", "9600"};
    for (int col = 1; col <= 5; ++col)
        window->sgTermList->SetCell(col, 1, cells[col - 1]);
    QTest::mouseClick(window->BitBtn3, Qt::LeftButton);
    ASSERT_EQ(errorBoxes.size(), 1);
    // The conversion error is shown as its own text, with a trailing full stop.
    EXPECT_EQ(errorBoxes.first(), "'COM?' is not a valid integer value.");
    EXPECT_TRUE(fake->calls.isEmpty());
    EXPECT_TRUE(window->isVisible());
}

}   // namespace
