#include "labelfontdialog.h"

#include "canvas.h"
#include "fontwrapper.h"
#include "paintercanvas.h"
#include "programvalues.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

namespace {

// The colours of the font dialog's colour choice, as the platform's font dialog offers them; their
// names are those of the stored colour identifiers without the "cl".
constexpr qint32 fontColors[]
    = { 0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0x808080, 0xC0C0C0,
          0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF };

QIcon colorIcon(qint32 color)
{
    QPixmap pixmap(16, 12);
    pixmap.fill(storedColorToQColor(color));
    return QIcon(pixmap);
}

} // namespace

namespace LabelFontChoice {

QFont toQFont(const TFont& stored)
{
    QFont font(PainterCanvas::substituteFontFamily(stored.name));
    // A positive height is the cell height; shown as if it were the character height.
    const qint64 points = std::abs(qint64(stored.size()));
    font.setPointSize(int(std::clamp<qint64>(points, 1, 10'000)));
    font.setBold(stored.style.bold);
    font.setItalic(stored.style.italic);
    font.setUnderline(stored.style.underline);
    font.setStrikeOut(stored.style.strikeOut);
    return font;
}

TFont fromChosen(const TFont& stored, const QFont& shown, const QFont& chosen)
{
    TFont font = stored;
    if (chosen.family() != shown.family())
        font.name = chosen.family();
    if (chosen.pointSize() != shown.pointSize() && chosen.pointSize() > 0) {
        const qint32 ppi = std::max(1, globals().screenPixelsPerInch);
        const qint32 maxPoints = qint32(qint64(maxFontHeight) * 72 / ppi);
        font.setSize(std::min(chosen.pointSize(), maxPoints));
    }
    TFontStyles& s = font.style;
    if (chosen.bold() != shown.bold())
        s.bold = chosen.bold();
    if (chosen.italic() != shown.italic())
        s.italic = chosen.italic();
    if (chosen.underline() != shown.underline())
        s.underline = chosen.underline();
    if (chosen.strikeOut() != shown.strikeOut())
        s.strikeOut = chosen.strikeOut();
    return font;
}

} // namespace LabelFontChoice

LabelFontDialog::LabelFontDialog(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Font"));
    auto* layout = new QVBoxLayout(this);
    m_fontChooser = new QFontDialog(this);
    m_fontChooser->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
    m_fontChooser->setWindowFlags(Qt::Widget);
    m_fontChooser->setSizeGripEnabled(false);
    m_fontChooser->installEventFilter(this);
    layout->addWidget(m_fontChooser);

    auto* colorRow = new QHBoxLayout;
    auto* colorLabel = new QLabel(QStringLiteral("Color:"));
    m_colorChooser = new QComboBox;
    colorLabel->setBuddy(m_colorChooser);
    colorRow->addWidget(colorLabel);
    colorRow->addWidget(m_colorChooser);
    colorRow->addStretch();
    layout->addLayout(colorRow);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    setLabelFont(m_font);
}

bool LabelFontDialog::eventFilter(QObject* watched, QEvent* event)
{
    // The embedded font dialog would take Esc and Enter for itself (Esc hiding it inside this
    // window); they belong to this dialog.
    if (watched == m_fontChooser && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Cancel)) {
            reject();
            return true;
        }
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            accept();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void LabelFontDialog::setLabelFont(const TFont& font)
{
    m_font = font;
    m_fontChooser->setCurrentFont(LabelFontChoice::toQFont(font));
    // What the dialog actually shows: a family it lacks is shown by its nearest match, and only a
    // change from this counts as the user's choice.
    m_shown = m_fontChooser->currentFont();
    fillColors(font.color);
}

void LabelFontDialog::fillColors(qint32 current)
{
    m_colorChooser->clear();
    for (qint32 color : fontColors)
        m_colorChooser->addItem(colorIcon(color), colorToIdent(color).mid(2), color);
    int index = m_colorChooser->findData(current);
    if (index < 0) {
        // A colour outside the list (a system colour, say) stays as it is unless another is chosen.
        m_colorChooser->addItem(colorIcon(current), QStringLiteral("Custom"), current);
        index = m_colorChooser->count() - 1;
    }
    m_colorChooser->setCurrentIndex(index);
}

void LabelFontDialog::takeChoice()
{
    TFont font = LabelFontChoice::fromChosen(m_font, m_shown, m_fontChooser->currentFont());
    font.color = m_colorChooser->currentData().toInt();
    setLabelFont(font);
}
