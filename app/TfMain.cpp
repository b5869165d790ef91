#include "app/TfMain.h"

#include <QDateTime>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <iterator>

#include "app/BackgroundTerminal.h"
#include "app/BusyWindow.h"
#include "app/JpegImage.h"
#include "app/ProcessState.h"
#include "platform/ClockText.h"
#include "platform/ErrorBox.h"
#include "platform/LocaleSeparators.h"

// The resources live in a static library; register them before the layout asks for them.
// (Outside any namespace: the macro declares the resource function.)
static void registerResources()
{
    Q_INIT_RESOURCE(resources);
}

namespace {

// Terminal list grid: a fixed empty column 0, then number, name, address, port, baud rate.
constexpr int GridColumnWidths[] = {6, 29, 103, 90, 44, 85};
constexpr int GridRowHeight = 18;

// Labels grow to their caption's width, so a caption wider than its laid-out label is never cut.
void fitLabelsToText(QWidget& window)
{
    for (QLabel* label : window.findChildren<QLabel*>()) {
        if (label->pixmap().isNull())
            label->resize(std::max(label->width(), label->sizeHint().width()), label->height());
    }
}

} // namespace

TfMain::TfMain(std::unique_ptr<TerminalSdk> terminal, QWidget* parent)
    : QWidget(parent),
      Terminal(std::make_unique<BackgroundTerminal>(std::move(terminal), [this](bool busy) { busy_->setBusy(busy); }))
{
    fMain = this;
    busy_ = new BusyWindow(*this, [this] { Terminal->cancel(); });
    registerResources();
    setupUi(this);

    // An 11-pixel sans face. The condensed cut keeps captions within a pixel or two of their
    // laid-out widths (the regular cut is 10-20 % wider); without it fontconfig falls back to
    // DejaVu Sans.
    QFont face(QStringLiteral("DejaVu Sans Condensed"));
    face.setPixelSize(11);
    setFont(face);
    fitLabelsToText(*this);

    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(PageControl1->size());
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    sgTermList->SetColCount(std::size(GridColumnWidths));
    sgTermList->SetRowCount(2);
    for (int col = 0; col < sgTermList->ColCount(); ++col)
        sgTermList->SetColWidth(col, GridColumnWidths[col]);
    sgTermList->SetDefaultRowHeight(GridRowHeight);
    sgTermList->SetRow(1);   // the first data row is current, the whole row selected
    SetUpDevInfoEditor();

    QFile logo(QStringLiteral(":/logo.jpg"));
    if (logo.open(QIODevice::ReadOnly))
        Image2->setPixmap(QPixmap::fromImage(decodeJpeg(logo.readAll())));

    OpenDlg = new QFileDialog(this);
    OpenDlg->setObjectName(QStringLiteral("OpenDlg"));
    OpenDlg->setOption(QFileDialog::DontUseNativeDialog);
    OpenDlg->setFileMode(QFileDialog::AnyFile);
    OpenDlg->setNameFilter(QStringLiteral("Terminal Dosyası (*.txt)"));
    OpenDlg->selectFile(QStringLiteral("Records.txt"));

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, [this] { runHandler(&TfMain::Timer1Timer, Timer1); });
    Timer1->start();

    const std::pair<QAbstractButton*, Handler> clicks[] = {
        {BitBtn1, &TfMain::BitBtn1Click},           {BitBtn2, &TfMain::BitBtn2Click},
        {BitBtn3, &TfMain::BitBtn3Click},           {bitbtBilgiAktar, &TfMain::bitbtBilgiAktarClick},
        {SpeedButton1, &TfMain::SpeedButton1Click}, {SpeedButton2, &TfMain::SpeedButton2Click},
        {SpeedButton3, &TfMain::SpeedButton3Click}, {SpeedButton4, &TfMain::SpeedButton4Click},
        {SpeedButton5, &TfMain::SpeedButton5Click}, {BitBtn4, &TfMain::BitBtn4Click},
        {BitBtn5, &TfMain::BitBtn5Click},           {BitBtn6, &TfMain::BitBtn6Click},
        {BitBtn7, &TfMain::BitBtn7Click},           {BitBtn8, &TfMain::BitBtn8Click},
        {BitBtn9, &TfMain::BitBtn9Click},           {BitBtn10, &TfMain::BitBtn10Click},
    };
    for (const auto& click : clicks) {
        QAbstractButton* button = click.first;
        const Handler handler = click.second;
        connect(button, &QAbstractButton::clicked, this, [this, button, handler] { runHandler(handler, button); });
    }
    connect(sgTermList, &StringGrid::gridDoubleClicked, this, [this] { runHandler(&TfMain::BitBtn3Click, sgTermList); });

    runHandler(&TfMain::FormCreate, this);
}

TfMain::~TfMain()
{
    // A settings cell still open in its editor commits as the window goes, after
    // PendingSettings is gone: edits stop counting first.
    QObject::disconnect(devInfoEditTracking_);
    if (fMain == this)
        fMain = nullptr;
}

void TfMain::runHandler(Handler handler, QObject* sender)
{
    // Input is held off while a call runs; this also stops a click that comes another way.
    if (busy_->busy() && handler != &TfMain::Timer1Timer)
        return;
    runGuarded(this, [&] { (this->*handler)(sender); });
    busy_->handlerEnded();
}

void TfMain::FormCreate(QObject*)
{
    const QString headers[] = {"No", "Terminal", "TCP/IP", "Port No", "Boud Rate"};
    for (int col = 1; col <= 5; ++col)
        sgTermList->SetCell(col, 0, headers[col - 1]);
    LoadTerminalList();
    ReadTransferFileSetting();
    SetUpDevInfoPickLists();
}

void TfMain::Timer1Timer(QObject*)
{
    const QDateTime now = QDateTime::currentDateTime();
    const QDate date = now.date();
    const QTime time = now.time();
    edSystemDateTime->setText(
        formatClockText(date.year(), date.month(), date.day(), time.hour(), time.minute(), timeSeparator()));
}
