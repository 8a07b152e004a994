// Every form as the user opens it, in English and in Italian, on the screen
// this run has: ctest runs this program on a 1366x768 and a 1920x1080 screen
// at 100, 125 and 150 %. No caption is cut, no control runs into another,
// every control lies inside its form (or can be scrolled to) and the form
// inside the screen; switching back to English gives the English layout
// again, and the rule under the steps shows at every scale.

#include "gui/access/access_tables_editor.h"
#include "gui/access/access_table_view.h"
#include "gui/access/data_map_window.h"
#include "gui/access/request_test_dialog.h"
#include "gui/access/tf_bacnet_eng_unit.h"
#include "gui/access/tf_bacnet_set_access.h"
#include "gui/access/tf_set_access_tcp.h"
#include "gui/communication/tf_par_gen.h"
#include "gui/image/compare_window.h"
#include "gui/image/tf_boot_tcp.h"
#include "gui/shell/about_dialog.h"
#include "gui/shell/main_window.h"
#include "gui/shell/new_project_dialog.h"
#include "gui/shell/open_conf_dialog.h"
#include "gui/shell/soft_options_dialog.h"
#include "canned_http_server.h"
#include "core/access/access_tables.h"
#include "core/probe/modbus_reader.h"
#include "core/shell/release_check.h"
#include "recording_dialogs.h"
#include "test_support.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

#include <cmath>
#include <memory>

namespace {

// A slave that answers at once with a float pair: the test window's longest lines.
class AnsweringReader : public ModbusReader {
public:
    ProbeAnswer read(const ProbeRequest &) override { return ProbeAnswer::ofRegisters({0x41C8, 0x0000, 0xFFFE}); }
    void cancel() override {}
};

QString nameOf(const QWidget *w)
{
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

// Qt's own parts of a control (a combo box's arrow, a table's headers, the
// scroll buttons of a tab bar) are its business, not the form's.
bool isInternal(const QWidget *w)
{
    for (const QWidget *up = w; up && !up->isWindow(); up = up->parentWidget()) {
        if (up->objectName().startsWith(u"qt_"))
            return true;
        if (up != w
            && (qobject_cast<const QTabBar *>(up) || qobject_cast<const QComboBox *>(up)
                || qobject_cast<const QLineEdit *>(up) || qobject_cast<const QAbstractSpinBox *>(up)
                || qobject_cast<const QAbstractItemView *>(up)))
            return true;
    }
    return false;
}

QString withoutMnemonic(QString text)
{
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(u'&');
    text.replace(u'\x01', u'&');
    return text;
}

int textWidth(const QWidget *w, const QString &text)
{
    const QFontMetricsF metrics(w->font());
    qreal widest = 0;
    for (const QString &line : text.split(u'\n'))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return int(std::ceil(widest));
}

struct CaptionRoom {
    int needed;
    int room;
};

// The width a control's caption needs and the width the control leaves it;
// nothing for controls without a caption of their own to cut.
std::optional<CaptionRoom> captionRoom(const QWidget *w)
{
    if (const auto *label = qobject_cast<const QLabel *>(w)) {
        if (label->wordWrap() || label->text().isEmpty())
            return std::nullopt;
        int room = label->contentsRect().width() - 2 * label->margin() - std::max(label->indent(), 0);
        const bool rich = label->textFormat() == Qt::RichText
                          || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
        if (!rich)
            return CaptionRoom{textWidth(label, label->text()), room};
        QTextDocument document;
        document.setDefaultFont(label->font());
        document.setDocumentMargin(0);
        document.setHtml(label->text());
        return CaptionRoom{int(std::ceil(document.idealWidth())), room};
    }
    const auto *button = qobject_cast<const QAbstractButton *>(w);
    if (!button || button->text().isEmpty())
        return std::nullopt;
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    QStyle::SubElement contents = QStyle::SE_PushButtonContents;
    if (qobject_cast<const QCheckBox *>(button))
        contents = QStyle::SE_CheckBoxContents;
    else if (qobject_cast<const QRadioButton *>(button))
        contents = QStyle::SE_RadioButtonContents;
    else if (!qobject_cast<const QPushButton *>(button))
        return std::nullopt;
    if (const auto *push = qobject_cast<const QPushButton *>(button); push && push->isFlat())
        option.features |= QStyleOptionButton::Flat;
    int room = button->style()->subElementRect(contents, &option, button).width();
    if (!button->icon().isNull())
        room -= button->iconSize().width() + 4;
    return CaptionRoom{textWidth(button, withoutMnemonic(button->text())), room};
}

// The controls a user reads or works with; plain frames and panels may hold
// others by design.
bool isControl(const QWidget *w)
{
    if (const auto *label = qobject_cast<const QLabel *>(w))
        return !label->text().isEmpty() || !label->pixmap().isNull();
    return qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QLineEdit *>(w)
           || qobject_cast<const QComboBox *>(w) || qobject_cast<const QAbstractSpinBox *>(w)
           || qobject_cast<const QGroupBox *>(w) || qobject_cast<const QTabWidget *>(w)
           || qobject_cast<const QAbstractItemView *>(w);
}

QRect groupTitle(const QGroupBox *box)
{
    QStyleOptionGroupBox option;
    option.initFrom(box);
    option.text = box->title();
    option.lineWidth = 1;
    option.textAlignment = box->alignment();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    if (box->isCheckable())
        option.subControls |= QStyle::SC_GroupBoxCheckBox;
    if (box->isFlat())
        option.features |= QStyleOptionFrame::Flat;
    return box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
}

// Everything wrong with the form as it shows now, one line each.
QStringList fitProblems(QWidget *form)
{
    QStringList problems;
    const QRect available = form->screen()->availableGeometry();
    if (!available.contains(form->frameGeometry()))
        problems << QStringLiteral("the form %1 leaves the screen's available area %2")
                        .arg(QDebug::toString(form->frameGeometry()), QDebug::toString(available));

    for (QWidget *w : form->findChildren<QWidget *>()) {
        if (w->window() != form || isInternal(w))
            continue;
        // A caption must fit even on a page or in a row not shown now.
        if (const std::optional<CaptionRoom> caption = captionRoom(w); caption && caption->needed > caption->room)
            problems << QStringLiteral("%1: its text needs %2 px, it has %3")
                            .arg(nameOf(w))
                            .arg(caption->needed)
                            .arg(caption->room);
        if (!w->isVisible())
            continue;
        const QWidget *parent = w->parentWidget();
        // What a scroll area holds is reached by scrolling (checked below).
        const auto *area = qobject_cast<const QScrollArea *>(parent->parentWidget());
        if ((!area || area->widget() != w) && !parent->rect().contains(w->geometry()))
            problems << QStringLiteral("%1 %2 is not inside %3 %4")
                            .arg(nameOf(w), QDebug::toString(w->geometry()), nameOf(parent),
                                 QDebug::toString(parent->rect()));
    }

    // What scrolls can be scrolled to, all of it.
    for (const QScrollArea *area : form->findChildren<QScrollArea *>()) {
        const QWidget *content = area->widget();
        if (area->window() != form || !area->isVisible() || !content)
            continue;
        // A scroll bar that does not show does not scroll, whatever its range.
        const auto range = [](const QScrollBar *bar) { return bar->isVisible() ? bar->maximum() : 0; };
        const QSize reach(area->viewport()->width() + range(area->horizontalScrollBar()),
                          area->viewport()->height() + range(area->verticalScrollBar()));
        if (!QRect(QPoint(0, 0), reach).contains(content->rect()))
            problems << QStringLiteral("%1 scrolls over %2 of its %3")
                            .arg(nameOf(area), QDebug::toString(reach), QDebug::toString(content->size()));
    }

    QList<QWidget *> parents = form->findChildren<QWidget *>();
    parents.append(form);
    for (QWidget *parent : parents) {
        if (parent->window() != form || !parent->isVisible() || isInternal(parent)
            || qobject_cast<QAbstractItemView *>(parent))
            continue;
        QList<std::pair<QString, QRect>> taken;
        if (const auto *box = qobject_cast<const QGroupBox *>(parent); box && !box->title().isEmpty())
            taken.append({nameOf(box) + QStringLiteral(" title"), groupTitle(box)});
        for (QObject *child : parent->children()) {
            auto *w = qobject_cast<QWidget *>(child);
            if (w && !w->isWindow() && w->isVisible() && !isInternal(w) && isControl(w))
                taken.append({nameOf(w), w->geometry()});
        }
        for (qsizetype i = 0; i < taken.size(); ++i) {
            for (qsizetype j = i + 1; j < taken.size(); ++j) {
                if (taken[i].second.intersects(taken[j].second))
                    problems << QStringLiteral("%1 %2 runs into %3 %4")
                                    .arg(taken[i].first, QDebug::toString(taken[i].second), taken[j].first,
                                         QDebug::toString(taken[j].second));
            }
        }
    }
    return problems;
}

// Where each control the form places itself (not a layout) stands, by name.
QMap<QString, QRect> geometryOf(const QWidget *form)
{
    QMap<QString, QRect> places;
    for (const QWidget *w : form->findChildren<QWidget *>()) {
        if (w->window() == form && !w->objectName().isEmpty() && !isInternal(w)
            && !w->parentWidget()->layout())
            places.insert(w->objectName(), w->geometry());
    }
    return places;
}

} // namespace

class TestFormFit : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    // First: it compares with the forms as created, before any was shown.
    void englishLayoutComesBackAfterAnotherLanguage();
    void formsFitTheirScreenAndTheirTexts_data();
    void formsFitTheirScreenAndTheirTexts();
    void ruleUnderTheStepsShows();
    void cleanupTestCase();

private:
    QDialog *form(const QString &name) const;
    QList<QWidget *> formsWithTexts() const;
    void switchLanguage(const QString &language);
    QWidget *open(const QString &name);

    QTemporaryDir m_dir;
    RecordingDialogs m_dialogs;
    CannedHttpServer m_web;  // it always knows of a newer release
    std::unique_ptr<TFTessivoreFirmWare> m_window;
    QString m_language = QStringLiteral("English");
    QList<QMap<QString, QRect>> m_createdInEnglish;
};

void TestFormFit::initTestCase()
{
    QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("PROJECTS/Plant1"))));
    QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("LANGUAGE"))));
    for (const char *file : {"English.lng", "Italian.lng"}) {
        const QString name = QString::fromLatin1(file);
        QVERIFY(QFile::copy(testsupport::programDir() + QStringLiteral("/LANGUAGE/") + name,
                            m_dir.filePath(QStringLiteral("LANGUAGE/") + name)));
    }
    testsupport::writeFile(m_dir.filePath(QStringLiteral("Tessiva.xml")),
                           "<Conf_Settings><lastproj><projectname>Plant1</projectname></lastproj></Conf_Settings>");
    m_web.body = "VER. 9.999";
    QVERIFY(m_web.listen());
    m_window = std::make_unique<TFTessivoreFirmWare>(m_dir.path(), m_dialogs, m_web.baseUrl());
    QVERIFY(m_window->state().hasProject());
    AccessTables requests = blankRequestTables();
    requests.read().rows[0] = QStringList{"192.168.100.200", "502", "247", "Holding Register", "40000", "3", "1000", "3",
                                          "0", "", "Y", "Big", "0,5", "Y", "Y", "Flow"};
    testsupport::writeFile(m_window->state().fileModbusAccess, serializeAccessTables(requests));
    for (const QWidget *f : formsWithTexts())
        m_createdInEnglish.append(geometryOf(f));
}

QList<QWidget *> TestFormFit::formsWithTexts() const
{
    QList<QWidget *> forms{m_window.get()};
    for (const char *name : {"new configuration", "open configuration", "options", "Set Communication",
                             "Set Modbus Access", "Set BACnet Access", "unit picker", "data map", "update"})
        forms.append(form(QString::fromLatin1(name)));
    return forms;
}

void TestFormFit::cleanupTestCase()
{
    m_window.reset();
}

QDialog *TestFormFit::form(const QString &name) const
{
    const std::map<QString, QDialog *> forms{
        {QStringLiteral("new configuration"), m_window->newProjectDialog()},
        {QStringLiteral("open configuration"), m_window->openConfDialog()},
        {QStringLiteral("about"), m_window->aboutDialog()},
        {QStringLiteral("options"), m_window->optionsDialog()},
        {QStringLiteral("Set Communication"), m_window->parGenDialog()},
        {QStringLiteral("Set Modbus Access"), m_window->setAccessTcpDialog()},
        {QStringLiteral("Set BACnet Access"), m_window->bacnetAccessDialog()},
        {QStringLiteral("unit picker"), m_window->unitPickerDialog()},
        {QStringLiteral("data map"), m_window->dataMapDialog()},
        {QStringLiteral("update"), m_window->updateDialog()},
        {QStringLiteral("compare"), m_window->compareDialog()},
    };
    const auto found = forms.find(name.section(u',', 0, 0));
    return found == forms.end() ? nullptr : found->second;
}

// As the user does it: the language page of the options, then the options
// closed with Cancel (the texts stay in the new language).
void TestFormFit::switchLanguage(const QString &language)
{
    if (m_language == language)
        return;
    TFSoftOptions *options = m_window->optionsDialog();
    options->show();
    const qsizetype index = options->languageFiles().indexOf(language + QStringLiteral(".lng"));
    QVERIFY(index >= 0 && index < 6);
    m_dialogs.answers = {Dialogs::Answer::Yes};
    options->LangClick(int(index) + 1);
    options->reject();
    m_language = language;
}

// Shows the form as its step does, without its modal loop; nothing when
// what the row asks for (a release check's answer) did not come.
QWidget *TestFormFit::open(const QString &name)
{
    if (name.startsWith(u"main window")) {
        m_window->show();
        if (name.endsWith(u"release notice")) {
            QSignalSpy checked(m_window->releaseTimer(), &ReleaseCheckTimer::checked);
            m_window->releaseTimer()->tick();
            if (!checked.wait(10000))
                return nullptr;
        }
        return m_window.get();
    }
    QDialog *dialog = form(name);
    if (auto *parGen = qobject_cast<TFParGen *>(dialog)) {
        parGen->FormShow();
        parGen->show();
        // The type switched while the form shows, as the user does it.
        if (name.endsWith(u"MS/TP"))
            parGen->findChild<QComboBox *>(QStringLiteral("CB_BACnet_Type"))->setCurrentIndex(1);
    } else if (auto *tables = qobject_cast<AccessTableDialog *>(dialog)) {
        tables->FormShow();
        tables->show();
        // The test of the first request, answered at once.
        if (auto *requests = qobject_cast<TFSetAccessTCP *>(tables); requests && name.endsWith(u"request test")) {
            requests->setReaderFactory([] { return std::make_unique<AnsweringReader>(); });
            requests->editor()->view(0)->setCurrentIndex(requests->editor()->model(0)->index(0, 1));
            requests->Btn_TestClick();
            RequestTestDialog *test = requests->testDialog();
            if (!test || !QTest::qWaitFor([test] { return !test->isTesting(); }, 10000))
                return nullptr;
            return test;
        }
    } else if (auto *units = qobject_cast<TFBACnet_Eng_Unit *>(dialog)) {
        units->FormShow(QStringLiteral("62"));
        units->show();
    } else if (auto *map = qobject_cast<TFDataMap *>(dialog)) {
        map->FormShow();
        map->show();
    } else if (auto *update = qobject_cast<TFBootTCP *>(dialog)) {
        update->FormShow();
        update->show();
        // The longest result the check shows, for an address it refuses without sending.
        if (name.endsWith(u"ping refused")) {
            update->findChild<QLineEdit *>(QStringLiteral("E_IP1"))->setText(QStringLiteral("300"));
            update->findChild<QPushButton *>(QStringLiteral("Btn_Ping"))->click();
            const QLabel *result = update->findChild<QLabel *>(QStringLiteral("LPing"));
            if (!QTest::qWaitFor([result] { return !result->text().isEmpty(); }, 10000))
                return nullptr;
        }
    } else if (auto *options = qobject_cast<TFSoftOptions *>(dialog); options && name.endsWith(u"release check")) {
        options->show();
        options->Btn_Check_UpdateClick();
        const QWidget *result = options->findChild<QWidget *>(QStringLiteral("LL_Check_Update"));
        if (!QTest::qWaitFor([result] { return !result->isHidden(); }, 10000))
            return nullptr;
    } else {
        dialog->show();
    }
    return dialog;
}

void TestFormFit::formsFitTheirScreenAndTheirTexts_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("language");
    for (const char *language : {"English", "Italian"}) {
        for (const char *form : {"main window", "main window, release notice", "new configuration",
                                 "open configuration", "about", "options", "options, release check",
                                 "Set Communication, BACnet/IP", "Set Communication, MS/TP", "Set Modbus Access",
                                 "Set Modbus Access, request test",
                                 "Set BACnet Access", "unit picker", "data map", "update", "update, ping refused",
                                 "compare"})
            QTest::addRow("%s, %s", form, language) << QString::fromLatin1(form) << QString::fromLatin1(language);
    }
}

void TestFormFit::formsFitTheirScreenAndTheirTexts()
{
    QFETCH(QString, form);
    QFETCH(QString, language);
    switchLanguage(language);
    QWidget *shown = open(form);
    QVERIFY(shown);
    QVERIFY(QTest::qWaitForWindowExposed(shown));
    // As the user sees it: after the layout requests the opening posted.
    QCoreApplication::processEvents();
    const QStringList problems = fitProblems(shown);
    shown->hide();
    if (qobject_cast<RequestTestDialog *>(shown))
        shown->parentWidget()->hide();
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
}

void TestFormFit::englishLayoutComesBackAfterAnotherLanguage()
{
    switchLanguage(QStringLiteral("Italian"));
    switchLanguage(QStringLiteral("English"));
    const QList<QWidget *> forms = formsWithTexts();
    for (qsizetype i = 0; i < forms.size(); ++i) {
        const QMap<QString, QRect> again = geometryOf(forms[i]);
        for (auto it = m_createdInEnglish[i].cbegin(); it != m_createdInEnglish[i].cend(); ++it)
            QVERIFY2(again.value(it.key()) == it.value(),
                     qPrintable(QStringLiteral("%1 in %2: %3, was %4")
                                    .arg(it.key(), nameOf(forms[i]), QDebug::toString(again.value(it.key())),
                                         QDebug::toString(it.value()))));
    }
}

// A one-pixel line vanishes at fractional scales where it falls between
// device pixels; the rule must show at any scale.
void TestFormFit::ruleUnderTheStepsShows()
{
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    const QWidget *rule = m_window->findChild<QWidget *>(QStringLiteral("Shape1"));
    QVERIFY(rule);
    // The whole window, as the screen gets it: the rule at its own offset.
    const QPixmap window = m_window->grab();
    const qreal scale = window.devicePixelRatio();
    // Every device pixel row the rule touches; its columns, as far as whole pixels.
    const QRect area(QPoint(int(std::ceil(rule->x() * scale)), int(std::floor(rule->y() * scale))),
                     QPoint(int(std::floor((rule->x() + rule->width()) * scale)) - 1,
                            int(std::ceil((rule->y() + rule->height()) * scale)) - 1));
    const QImage picture = window.toImage().copy(area);
    const int background = m_window->palette().color(QPalette::Window).lightness();
    int drawnColumns = 0;
    for (int x = 0; x < picture.width(); ++x) {
        for (int y = 0; y < picture.height(); ++y) {
            if (QColor(picture.pixel(x, y)).lightness() < background - 40) {
                ++drawnColumns;
                break;
            }
        }
    }
    QCOMPARE(drawnColumns, picture.width());
    m_window->hide();
}

QTEST_MAIN(TestFormFit)
#include "tst_form_fit.moc"
