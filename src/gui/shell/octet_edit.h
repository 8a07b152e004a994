#pragma once

#include <QLineEdit>
#include <QList>
#include <QPointer>

// An edit for one octet of a dotted address. The "." key is never inserted:
// it moves the focus to the next octet, so an address can be typed as it is
// written. Gaining the focus selects the whole text, so typing replaces it.
// Any other key passes unfiltered; the validation refuses what is not a number.
class OctetEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit OctetEdit(QWidget *parent = nullptr);

    void setNextOctet(QWidget *next) { m_next = next; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    QPointer<QWidget> m_next;
};

// Links the edits in the given order: "." in each moves to the one after it.
void chainOctets(const QList<OctetEdit *> &edits);
