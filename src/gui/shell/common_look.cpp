/*
 * Gives every window the shared background and font, and builds the dialog header that stacks the
 * product code above a subtitle. applyCommonLook sets only the form's own palette and font, so its
 * children inherit both unless they set their own; HeaderPanel fixes the code text at construction
 * and lets callers change only the subtitle.
 */
#include "gui/shell/common_look.h"

#include "core/shell/product.h"

#include <QFont>
#include <QLabel>
#include <QPalette>
#include <QVBoxLayout>

void applyCommonLook(QWidget *form)
{
    QPalette palette = form->palette();
    palette.setColor(QPalette::Window, QColor(248, 247, 237));
    form->setPalette(palette);
    form->setAutoFillBackground(true);

    QFont font(QStringLiteral("Verdana"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(8);
    form->setFont(font);
}

HeaderPanel::HeaderPanel(QWidget *parent, const QString &objectName)
    : QWidget(parent), m_code(new QLabel(this)), m_desc(new QLabel(this))
{
    setObjectName(objectName);
    m_code->setObjectName(QStringLiteral("L_SW_Code"));
    m_desc->setObjectName(QStringLiteral("L_SW_Desc"));
    m_code->setText(product::code());

    QFont codeFont(QStringLiteral("Verdana"));
    codeFont.setStyleHint(QFont::SansSerif);
    // Sized in pixels, as the forms are placed in pixels, rather than in points like the shared 8
    // point font.
    codeFont.setPixelSize(32);
    m_code->setFont(codeFont);
    QFont descFont = m_desc->font();
    descFont.setBold(true);
    m_desc->setFont(descFont);
    for (QLabel *l : {m_code, m_desc}) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, QColor(128, 128, 128));
        l->setPalette(p);
    }

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 8, 16, 4);
    layout->setSpacing(2);
    layout->addWidget(m_code);
    layout->addWidget(m_desc);
}

void HeaderPanel::setDescription(const QString &text)
{
    m_desc->setText(text);
}
