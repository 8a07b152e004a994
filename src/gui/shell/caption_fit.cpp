#include "gui/shell/caption_fit.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QToolButton>

#include <algorithm>
#include <map>

namespace {

// A caption that grew closer than this to the control on its right pushes
// it away, to leave the usual gap between them.
constexpr int Min_Clearance = 2;
constexpr int Gap = 6;

// Where the form put a control, remembered the first time it is fitted.
const char *const Home_Left = "captionFitHomeLeft";
const char *const Home_Width = "captionFitHomeWidth";

bool isCaption(const QWidget *w)
{
    if (const auto *label = qobject_cast<const QLabel *>(w))
        return !label->wordWrap() && !label->text().isEmpty();
    const auto *button = qobject_cast<const QAbstractButton *>(w);
    return button && !qobject_cast<const QToolButton *>(w) && !button->text().isEmpty();
}

bool isInput(const QWidget *w)
{
    return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QComboBox *>(w)
           || qobject_cast<const QAbstractSpinBox *>(w);
}

// A control the form placed by hand: its parent is the form, a group or a
// plain panel without a layout. The parts of Qt's own controls are theirs.
bool isPlacedByHand(const QWidget *w, const QWidget *form)
{
    const QWidget *parent = w->parentWidget();
    if (w->isWindow() || w->window() != form || !parent || parent->layout())
        return false;
    if (parent != form && !qobject_cast<const QGroupBox *>(parent)
        && parent->metaObject() != &QWidget::staticMetaObject)
        return false;
    return isCaption(w) || isInput(w) || qobject_cast<const QAbstractButton *>(w);
}

struct Place {
    QWidget *widget;
    int homeLeft;
    int homeWidth;
    int left;
    int width;

    int homeRight() const { return homeLeft + homeWidth; }
    int right() const { return left + width; }
};

Place homeOf(QWidget *w)
{
    if (!w->property(Home_Left).isValid()) {
        w->setProperty(Home_Left, w->x());
        w->setProperty(Home_Width, w->width());
    }
    const int left = w->property(Home_Left).toInt();
    const int width = w->property(Home_Width).toInt();
    return {w, left, width, left, width};
}

bool sameRow(const QWidget *a, const QWidget *b)
{
    return a->y() < b->y() + b->height() && b->y() < a->y() + a->height();
}

// One parent's controls, from left to right.
void fitSiblings(QList<Place> &places)
{
    std::stable_sort(places.begin(), places.end(),
                     [](const Place &a, const Place &b) { return a.homeLeft < b.homeLeft; });
    for (qsizetype i = 0; i < places.size(); ++i) {
        Place &place = places[i];
        QWidget *w = place.widget;
        for (qsizetype j = 0; j < i; ++j) {
            // Only what grew or moved pushes; controls that shared room at home keep sharing it.
            const Place &before = places[j];
            if (before.right() > before.homeRight() && before.homeRight() <= place.homeLeft
                && before.right() + Min_Clearance > place.homeLeft && sameRow(before.widget, w))
                place.left = std::max(place.left, before.right() + Gap);
        }
        if (isCaption(w))
            place.width = std::max(place.homeWidth, w->sizeHint().width());
        // A pushed edit or list keeps its right edge, in line with the column
        // it stands in, as long as it keeps half its width.
        if (isInput(w) && place.left > place.homeLeft)
            place.width = std::max(place.homeRight() - place.left, place.homeWidth / 2);
        const QRect fitted(place.left, w->y(), place.width, w->height());
        if (fitted != w->geometry())
            w->setGeometry(fitted);
    }
}

} // namespace

void fitCaptions(QWidget *form)
{
    std::map<const QWidget *, QList<Place>> byParent;
    for (QWidget *w : form->findChildren<QWidget *>()) {
        if (isPlacedByHand(w, form))
            byParent[w->parentWidget()].append(homeOf(w));
    }
    for (auto &siblings : byParent)
        fitSiblings(siblings.second);
}
