#include "gui/shell/dialogs.h"

#include "core/shell/product.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QUrl>
#include <QMessageBox>

void WidgetDialogs::error(QWidget *parent, const QString &text)
{
    QMessageBox::critical(parent, product::code(), text, QMessageBox::Ok);
}

void WidgetDialogs::information(QWidget *parent, const QString &text)
{
    QMessageBox::information(parent, product::code(), text, QMessageBox::Ok);
}

Dialogs::Answer WidgetDialogs::question(QWidget *parent, const QString &text, Buttons buttons)
{
    QMessageBox::StandardButtons set = QMessageBox::Yes | QMessageBox::No;
    if (buttons == Buttons::YesNoCancel)
        set |= QMessageBox::Cancel;
    const auto answer = QMessageBox::question(parent, product::code(), text, set,
                                              buttons == Buttons::YesNoCancel ? QMessageBox::Cancel : QMessageBox::No);
    switch (answer) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    default:
        return buttons == Buttons::YesNoCancel ? Answer::Cancel : Answer::No;
    }
}

QString WidgetDialogs::saveFileName(QWidget *parent, const QString &caption, const QString &folder,
                                    const QString &filter)
{
    return QFileDialog::getSaveFileName(parent, caption, folder, filter, nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}

QString WidgetDialogs::openFileName(QWidget *parent, const QString &caption, const QString &folder,
                                    const QString &filter)
{
    return QFileDialog::getOpenFileName(parent, caption, folder, filter);
}

void WidgetDialogs::openUrl(const QString &url)
{
    QDesktopServices::openUrl(QUrl(url));
}
