#pragma once

#include <QMargins>
#include <QObject>
#include <QRect>
#include <QSize>

class QWidget;

// Where a window goes on the screen it opens on. A window keeps its own size,
// centred, where the screen's available area (the screen less its task bars)
// holds it with its frame; otherwise it is cut to that area and its content
// scrolls. Either way the whole frame stays inside the area, so the title bar
// and the buttons at the bottom can always be reached.
namespace screen_fit {

// The client size a window of the wanted size gets, its frame around it.
QSize clientSize(QSize wanted, const QMargins &frame, const QRect &available);
// A frame where it stands when the area holds it there, else moved inside by
// the least distance; a frame larger than the area keeps its top-left corner in.
QRect frameInside(const QRect &frame, const QRect &available);
// A frame of that size centred on the area, inside it.
QRect centredFrame(QSize frame, const QRect &available);

} // namespace screen_fit

// Holds one form to that rule: at each showing it gives the form the client
// size it wants (or what its screen holds) and centres it; a size asked for
// while the form shows is fitted at once, and the form stays where it is as
// far as the screen allows. Once framed (at its first activation) it is fitted
// again with its real frame; later on, activation only brings a title bar
// above the screen back down: the user may keep a window partly off-screen.
// A fixed-size form stays fixed, at the size it gets.
class ScreenFit : public QObject {
    Q_OBJECT
public:
    // The form wants the size it has now; a resizable form, the size it has
    // at each showing (the size the user gave it).
    explicit ScreenFit(QWidget *form);

    // A form that lays itself out asks for its size here.
    void setWantedSize(QSize size);
    // What the form gets for a wanted size on the screen it is on (or will open on).
    QSize fittedSize(QSize wanted) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QRect availableArea() const;
    QMargins frameMargins() const;
    void fit(bool centre);

    QWidget *m_form;
    QSize m_wanted;
    bool m_framed = false;  // activated since it was shown
};
