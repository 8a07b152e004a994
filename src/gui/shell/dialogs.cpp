/*
 * Shows the program's message boxes, input boxes, file dialogs and web links with Qt widgets.
 * messageBox fits a text to the screen: overlong lines are cut and, when the text is too tall,
 * only its first lines are shown, followed by a translated count of the rest, with the full text
 * kept as the box's details. error, information and question each build such a box, run it modally
 * and delete it afterwards; values builds a form of check boxes and spin boxes and returns the
 * edited values in field order.
 */
#include "gui/shell/dialogs.h"

#include "core/shell/catalogue_message.h"
#include "core/shell/product.h"
#include "core/shell/text_catalogue.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGuiApplication>
#include <QScreen>
#include <QSpinBox>
#include <QUrl>

#include <algorithm>
#include <memory>
#include <climits>

namespace {

constexpr int More_Lines = 1361;  // "… and %1 more lines; Show Details… lists them all."

// A line longer than this is cut in the box (the details keep it whole).
constexpr int Longest_Line = 240;
// What the box needs around its text: title bar, margins, the buttons, and
// the details area once opened.
constexpr int Box_Chrome = 220;
constexpr int Details_Area = 110;
// The width a message box gives its text at most.
constexpr int Text_Width = 480;

QString moreLines(const TextCatalogue *catalogue, qsizetype count)
{
    const CatalogueMessage message = CatalogueMessage::filled(More_Lines, {QString::number(count)});
    // Without a catalogue the count still shows, in English.
    return catalogue ? message.text(*catalogue) : message.englishText();
}

QRect availableArea(QWidget *parent)
{
    QScreen *screen = parent ? parent->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // With no screen known, sizes are worked out for a 1024 by 768 area.
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

} // namespace

QMessageBox *WidgetDialogs::messageBox(QWidget *parent, QMessageBox::Icon icon, const QString &text,
                                       QMessageBox::StandardButtons buttons) const
{
    auto *box = new QMessageBox(icon, product::code(), QString(), buttons, parent);
    const QRect area = availableArea(parent);
    // A 1024 wide area gives max(200, 864) = 864, capped to 480; only areas narrower than 640 wrap
    // the text narrower, down to 200.
    const int textWidth = std::min(Text_Width, std::max(200, area.width() - 160));
    // On a 768 high area: 768 - 220 - 110 = 438 pixels for the text, and never fewer than four
    // lines however small the screen.
    const int room = std::max(4 * box->fontMetrics().lineSpacing(), area.height() - Box_Chrome - Details_Area);

    QStringList lines = text.split(u'\n');
    for (QString &line : lines) {
        // Cut to 239 characters plus an ellipsis, 240 in all.
        if (line.size() > Longest_Line)
            line = line.left(Longest_Line - 1) + QChar(0x2026);
    }
    // As many lines as the screen holds, wrapped as the box wraps them.
    const QFontMetrics metrics = box->fontMetrics();
    auto heightOf = [&](const QStringList &shown) {
        return metrics.boundingRect(QRect(0, 0, textWidth, INT_MAX), Qt::TextWordWrap, shown.join(u'\n')).height();
    };
    // Text that fits and had no line cut goes in whole, with no details; any cut line sends the
    // text through the shortening below, so the uncut lines end up in the details.
    if (heightOf(lines) <= room && lines.join(u'\n') == text) {
        box->setText(text);
        return box;
    }
    qsizetype shown = lines.size();
    QStringList head;
    do {
        // Each pass drops a quarter of the shown lines, at least one: 100 lines show 75, 56, 42,
        // 31, 23 and so on down to 1, until the head plus its count line fits the room.
        shown = std::max<qsizetype>(1, std::min(shown - 1, shown * 3 / 4));
        head = lines.mid(0, shown);
        head.append(moreLines(m_catalogue, lines.size() - shown));
    } while (shown > 1 && heightOf(head) > room);
    // The last line says how many lines were left out; the details hold the text as given, long
    // lines included.
    box->setText(head.join(u'\n'));
    box->setDetailedText(text);
    return box;
}

void WidgetDialogs::error(QWidget *parent, const QString &text)
{
    std::unique_ptr<QMessageBox> box(messageBox(parent, QMessageBox::Critical, text, QMessageBox::Ok));
    box->exec();
}

void WidgetDialogs::information(QWidget *parent, const QString &text)
{
    std::unique_ptr<QMessageBox> box(messageBox(parent, QMessageBox::Information, text, QMessageBox::Ok));
    box->exec();
}

Dialogs::Answer WidgetDialogs::question(QWidget *parent, const QString &text, Buttons buttons)
{
    QMessageBox::StandardButtons set = QMessageBox::Yes | QMessageBox::No;
    QMessageBox::StandardButton escape = QMessageBox::No;
    if (buttons == Buttons::YesNoCancel) {
        set |= QMessageBox::Cancel;
        escape = QMessageBox::Cancel;
    } else if (buttons == Buttons::SaveDiscardCancel) {
        set = QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel;
        escape = QMessageBox::Cancel;
    }
    std::unique_ptr<QMessageBox> box(messageBox(parent, QMessageBox::Question, text, set));
    // Save is the default for Save/Discard/Cancel; otherwise Enter picks the same button as
    // Escape, No or Cancel.
    box->setDefaultButton(buttons == Buttons::SaveDiscardCancel ? QMessageBox::Save : escape);
    box->setEscapeButton(escape);
    box->exec();
    switch (box->standardButton(box->clickedButton())) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    case QMessageBox::Save:
        return Answer::Save;
    case QMessageBox::Discard:
        return Answer::Discard;
    default:
        // Cancel itself, and a box closed without any button, land here: No when only Yes and No
        // are offered, Cancel otherwise.
        return buttons == Buttons::YesNo ? Answer::No : Answer::Cancel;
    }
}

std::optional<QVariantList> WidgetDialogs::values(QWidget *parent, const QString &title, const QList<Field> &fields)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(title);
    auto *form = new QFormLayout(&dialog);
    QList<QWidget *> editors;
    for (const Field &field : fields) {
        if (field.value.typeId() == QMetaType::Bool) {
            auto *box = new QCheckBox(field.label, &dialog);
            box->setChecked(field.value.toBool());
            form->addRow(box);
            editors.append(box);
            continue;
        }
        auto *spin = new QSpinBox(&dialog);
        // The field's 64-bit bounds are narrowed to the int range a spin box holds.
        spin->setRange(int(std::max<qint64>(field.minimum, INT_MIN)), int(std::min<qint64>(field.maximum, INT_MAX)));
        spin->setValue(int(field.value.toLongLong()));
        // Selected so that typing replaces the prefilled number.
        spin->selectAll();
        form->addRow(field.label, spin);
        editors.append(spin);
    }
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    form->addRow(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // The first field takes the focus, ready for typing.
    if (!editors.isEmpty())
        editors.front()->setFocus();
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    QVariantList result;
    for (QWidget *editor : editors) {
        if (auto *box = qobject_cast<QCheckBox *>(editor))
            result.append(box->isChecked());
        else
            result.append(qint64(static_cast<QSpinBox *>(editor)->value()));
    }
    return result;
}

QString WidgetDialogs::saveFileName(QWidget *parent, const QString &caption, const QString &folder,
                                    const QString &filter)
{
    // Overwriting is not confirmed here; callers ask for themselves, as the EDE export does for
    // its two files.
    return QFileDialog::getSaveFileName(parent, caption, folder, filter, nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}

QString WidgetDialogs::openFileName(QWidget *parent, const QString &caption, const QString &folder,
                                    const QString &filter)
{
    return QFileDialog::getOpenFileName(parent, caption, folder, filter);
}

QString WidgetDialogs::existingFolder(QWidget *parent, const QString &caption, const QString &folder)
{
    return QFileDialog::getExistingDirectory(parent, caption, folder);
}

void WidgetDialogs::openUrl(const QString &url)
{
    QDesktopServices::openUrl(QUrl(url));
}
