/*
 * Builds the fixed-size About window: a drawn logo, product facts as caption and value labels at
 * fixed positions, a web link and OK. The logo and the link both open the product page through
 * Dialogs. showDataFolder adds an optional wrapped folder line below that layout and asks
 * ScreenFit for the taller size.
 */
#include "gui/shell/about_dialog.h"

#include "gui/shell/clickable_label.h"
#include "gui/shell/common_look.h"
#include "gui/shell/dialogs.h"
#include "gui/shell/screen_fit.h"
#include "core/shell/product.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

namespace {

// adjustSize sizes the label to its text, so only its top-left corner is fixed.
QLabel *placeLabel(QWidget *parent, const char *name, const QString &text, int x, int y)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->move(x, y);
    l->adjustSize();
    return l;
}

// The maker's mark, drawn so the program ships no picture file for it.
QPixmap makerLogo()
{
    // 81 by 81 matches the logo label's geometry. The circle at 2 with a width of 77 ends at 79,
    // which leaves 2 pixels of background on each side.
    QPixmap pm(81, 81);
    pm.fill(QColor(248, 247, 237));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0, 84, 147));
    p.setPen(Qt::NoPen);
    p.drawEllipse(2, 2, 77, 77);
    p.setPen(Qt::white);
    QFont f(QStringLiteral("Verdana"));
    f.setPixelSize(44);
    f.setBold(true);
    p.setFont(f);
    // Centred in the whole pixmap, hence in the circle too.
    p.drawText(pm.rect(), Qt::AlignCenter, QStringLiteral("T"));
    return pm;
}

} // namespace

TFAbout::TFAbout(Dialogs &dialogs, const QString &webBaseUrl, QWidget *parent)
    : QDialog(parent), m_dialogs(dialogs), m_webBaseUrl(webBaseUrl)
{
    setObjectName(QStringLiteral("TFAbout"));
    applyCommonLook(this);
    setFixedSize(406, 148);
    // Kept so that showDataFolder can later pass it a new wanted size.
    m_screenFit = new ScreenFit(this);
    setWindowTitle(QStringLiteral("About..."));
    // Removes the context-help button from the title bar.
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    auto *logo = new ClickableLabel(this);
    logo->setObjectName(QStringLiteral("Image2"));
    logo->setGeometry(32, 24, 81, 81);
    // The pixmap is stretched to the label's 81-pixel square.
    logo->setScaledContents(true);
    logo->setPixmap(makerLogo());
    connect(logo, &ClickableLabel::clicked, this, &TFAbout::Label4Click);

    QLabel *title = placeLabel(this, "Label1", QStringLiteral("Software Tessiva "), 128, 20);
    QFont big = title->font();
    big.setBold(true);
    big.setPointSize(10);
    title->setFont(big);
    // Sized again for the bold, larger font, which is wider than the text placeLabel measured.
    title->adjustSize();
    placeLabel(this, "Label2", product::description(), 128, 39);
    placeLabel(this, "Label6", QStringLiteral("Software Code : "), 128, 62);
    // Values start at x 240 and their captions at 128.
    placeLabel(this, "Label9", product::code(), 240, 62);
    placeLabel(this, "Label3", QStringLiteral("Version :"), 128, 77);
    placeLabel(this, "Label10", product::version(), 240, 77);
    placeLabel(this, "Label8", QStringLiteral("Document Code :"), 128, 93);
    placeLabel(this, "Label12", product::documentCode(), 240, 93);

    auto *web = new ClickableLabel(this);
    web->setObjectName(QStringLiteral("Label4"));
    web->setText(product::webLabel());
    QFont link = web->font();
    link.setUnderline(true);
    web->setFont(link);
    QPalette pal = web->palette();
    pal.setColor(QPalette::WindowText, Qt::blue);
    web->setPalette(pal);
    web->move(260, 127);
    web->adjustSize();
    connect(web, &ClickableLabel::clicked, this, &TFAbout::Label4Click);

    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("LbButton1"));
    ok->setGeometry(32, 115, 81, 26);
    // Enter in the window presses OK.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    // Below the specified layout: the one place the window says where the data lives.
    m_dataFolder = new QLabel(this);
    m_dataFolder->setObjectName(QStringLiteral("L_Data_Folder"));
    m_dataFolder->setTextFormat(Qt::PlainText);  // a folder name is never markup
    m_dataFolder->setWordWrap(true);
    m_dataFolder->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Hidden until showDataFolder gives it text, so by default the window keeps the 148-pixel
    // height.
    m_dataFolder->hide();
}

void TFAbout::showDataFolder(const QString &text)
{
    constexpr int Left = 32;
    constexpr int Top = 156;
    // 406 is the window's fixed width, so the text gets 406 − 2×32 = 342 pixels.
    const int width = 406 - 2 * Left;
    m_dataFolder->setText(text);
    m_dataFolder->setToolTip(text);  // a path too long for a line is cut; the tip holds it whole
    // With word wrap on, heightForWidth gives the wrapped text's height at 342 pixels, so a long
    // path takes more lines.
    m_dataFolder->setGeometry(Left, Top, width, m_dataFolder->heightForWidth(width));
    m_dataFolder->show();
    // Example: for a label 30 pixels high the wanted height is 156 + 30 + 10 = 196, which leaves a
    // 10-pixel margin below it.
    m_screenFit->setWantedSize(QSize(406, Top + m_dataFolder->height() + 10));
}

void TFAbout::Label4Click()
{
    // The page address is built from the base given to the constructor.
    m_dialogs.openUrl(product::productPageUrl(m_webBaseUrl));
}
