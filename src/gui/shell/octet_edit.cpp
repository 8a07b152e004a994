/*
 * The "." key is swallowed and moves the focus to the linked next edit, but only when that edit is
 * still alive, visible, enabled and focusable. Gaining the focus selects all the text.
 */
#include "gui/shell/octet_edit.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QTimer>

OctetEdit::OctetEdit(QWidget *parent) : QLineEdit(parent) {}

void OctetEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->text() != QLatin1String(".")) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    event->accept();
    if (m_next && m_next->isVisible() && m_next->isEnabled() && m_next->focusPolicy() != Qt::NoFocus)
        m_next->setFocus(Qt::OtherFocusReason);
}

void OctetEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    selectAll();
    // A click places the cursor after the focus arrives; select once it has.
    if (event->reason() == Qt::MouseFocusReason)
        QTimer::singleShot(0, this, &QLineEdit::selectAll);
}

void chainOctets(const QList<OctetEdit *> &edits)
{
    // The last edit gets no next one, so "." in it only drops the key.
    for (qsizetype i = 0; i + 1 < edits.size(); ++i)
        edits[i]->setNextOctet(edits[i + 1]);
}
