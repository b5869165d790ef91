/*
 * Installs a recording presenter for its lifetime and restores the previous one when destroyed, so
 * nested instances unwind in reverse order.
 */
#pragma once
// Records the texts of the error boxes shown while it lives, instead of showing them.
#include <QStringList>
#include <memory>

#include "platform/ErrorBox.h"

class RecordedErrorBoxes {
public:
    RecordedErrorBoxes() { previous_ = setErrorBoxPresenter(std::make_unique<Recorder>(texts)); }
    ~RecordedErrorBoxes() { setErrorBoxPresenter(std::move(previous_)); }
    RecordedErrorBoxes(const RecordedErrorBoxes&) = delete;
    RecordedErrorBoxes& operator=(const RecordedErrorBoxes&) = delete;

    QStringList texts;

private:
    class Recorder : public ErrorBoxPresenter {
    public:
        explicit Recorder(QStringList& texts) : texts_(texts) {}
        // Keeps only the message text; parent and title are dropped.
        void show(QWidget*, const QString&, const QString& text) override { texts_ << text; }

    private:
        QStringList& texts_;
    };
    std::unique_ptr<ErrorBoxPresenter> previous_;
};
