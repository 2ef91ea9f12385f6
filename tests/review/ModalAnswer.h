/*
 * Polls every 20 ms from construction onward. The object must therefore exist before the code that
 * opens the box enters its modal loop.
 */
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

// Answers the next modal message box with button and remembers what it showed.
class ModalAnswer : public QObject
{
public:
    explicit ModalAnswer(QMessageBox::StandardButton button) : button_(button)
    {
        poll_.setInterval(20);
        connect(&poll_, &QTimer::timeout, this, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // A box lacking the chosen button is skipped and polling continues, so a later box can
            // still be answered.
            if (!box || !box->isVisible() || !box->button(button_)) {
                return;
            }
            Seen = true;
            Title = box->windowTitle();
            Text = box->text();
            DefaultButton = box->standardButton(box->defaultButton());
            // Polling stops before the click, so at most one box is answered.
            poll_.stop();
            box->button(button_)->click();
        });
        poll_.start();
    }

    bool Seen = false;
    QString Title;
    QString Text;
    QMessageBox::StandardButton DefaultButton = QMessageBox::NoButton;

private:
    QMessageBox::StandardButton button_;
    QTimer poll_;
};
