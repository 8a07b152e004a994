#include "gui/shell/screen_fit.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace {

// Until the window system has framed a window its frame is unknown; this is
// about what desktop window managers put around a dialog.
const QMargins Estimated_Frame(5, 35, 5, 5);

} // namespace

namespace screen_fit {

QSize clientSize(QSize wanted, const QMargins &frame, const QRect &available)
{
    return wanted.boundedTo(available.size().shrunkBy(frame));
}

QRect frameInside(const QRect &frame, const QRect &available)
{
    QRect inside = frame;
    if (inside.right() > available.right())
        inside.moveRight(available.right());
    if (inside.bottom() > available.bottom())
        inside.moveBottom(available.bottom());
    if (inside.left() < available.left())
        inside.moveLeft(available.left());
    if (inside.top() < available.top())
        inside.moveTop(available.top());
    return inside;
}

QRect centredFrame(QSize frame, const QRect &available)
{
    QRect centred(QPoint(0, 0), frame);
    centred.moveCenter(available.center());
    return frameInside(centred, available);
}

} // namespace screen_fit

ScreenFit::ScreenFit(QWidget *form)
    : QObject(form), m_form(form), m_wanted(form->size())
{
    form->installEventFilter(this);
}

void ScreenFit::setWantedSize(QSize size)
{
    m_wanted = size;
    // A form laid out to a size keeps it: the user does not resize it.
    m_form->setFixedSize(fittedSize(size));
    if (m_form->isVisible())
        fit(false);
}

QSize ScreenFit::fittedSize(QSize wanted) const
{
    const QRect available = availableArea();
    return available.isEmpty() ? wanted : screen_fit::clientSize(wanted, frameMargins(), available);
}

QRect ScreenFit::availableArea() const
{
    // A dialog opens on its owner's screen; a shown form is where the user put it.
    const QWidget *anchor = m_form;
    if (!m_form->isVisible() && m_form->parentWidget())
        anchor = m_form->parentWidget()->window();
    const QScreen *screen = anchor->screen();
    return screen ? screen->availableGeometry() : QRect();
}

QMargins ScreenFit::frameMargins() const
{
    if (m_form->windowFlags() & Qt::FramelessWindowHint)
        return {};
    QList<const QWidget *> framed{m_form};
    if (m_form->parentWidget())
        framed.append(m_form->parentWidget()->window());
    for (const QWidget *w : framed) {
        if (const QWindow *window = w->windowHandle(); window && !window->frameMargins().isNull())
            return window->frameMargins();
    }
    return Estimated_Frame;
}

void ScreenFit::fit(bool centre)
{
    const QRect available = availableArea();
    if (available.isEmpty())
        return;
    const QSize size = fittedSize(m_wanted);
    if (m_form->minimumSize() == m_form->maximumSize())
        m_form->setFixedSize(size);
    else
        m_form->resize(size);
    const QSize frameSize = m_form->size().grownBy(frameMargins());
    const QRect wanted = centre ? screen_fit::centredFrame(frameSize, available) : QRect(m_form->pos(), frameSize);
    m_form->move(screen_fit::frameInside(wanted, available).topLeft());
}

bool ScreenFit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_form) {
        if (event->type() == QEvent::Show && !event->spontaneous()) {
            // A resizable form wants the size the user gave it.
            if (m_form->minimumSize() != m_form->maximumSize())
                m_wanted = m_form->size();
            m_framed = false;
            fit(true);
        } else if (event->type() == QEvent::WindowActivate) {
            const QRect available = availableArea();
            const QRect frame = m_form->frameGeometry();
            // The real frame may take more room than the estimate did.
            if (!m_framed && !available.contains(frame))
                fit(false);
            else if (frame.top() < available.top())
                m_form->move(m_form->x(), available.top());
            m_framed = true;
        }
    }
    return QObject::eventFilter(watched, event);
}
