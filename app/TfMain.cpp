#include "app/TfMain.h"

#include "app/ProcessState.h"

TfMain::TfMain(std::unique_ptr<TerminalSdk> terminal, QWidget* parent)
    : QWidget(parent), Terminal(std::move(terminal))
{
    fMain = this;
    setupUi(this);
}

TfMain::~TfMain()
{
    if (fMain == this)
        fMain = nullptr;
}

void TfMain::FormCreate(QObject*)
{
}

void TfMain::Timer1Timer(QObject*)
{
}
