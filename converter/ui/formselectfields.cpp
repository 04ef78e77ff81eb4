#include "formselectfields.h"

#include "bottombar.h"
#include "buttonbar.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

namespace {

QPushButton* makeButton(QWidget* parent, const char* name, const QString& text, QRect geometry)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(false);
    button->setGeometry(geometry);
    return button;
}

}

TFormSelectFields::TFormSelectFields(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FormSelectFields"));
    setWindowTitle(QStringLiteral("Select fields"));
    resize(257, 364);

    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setWidgetResizable(false);
    ScrollBox1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Panel1 = new QWidget;
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->resize(217, 48);
    ButtonAllOn = makeButton(Panel1, "ButtonAllOn", QStringLiteral("All On"), { 16, 0, 57, 22 });
    ButtonAllOff = makeButton(Panel1, "ButtonAllOff", QStringLiteral("All Off"), { 80, 0, 57, 22 });
    Label1 = new QLabel(QStringLiteral("Line"), Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->move(16, 24);
    Label2 = new QLabel(QStringLiteral("Column"), Panel1);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->move(64, 24);
    // The design's placeholders; the first rebuild removes them like any other field control.
    auto* edit1 = new QLineEdit(QStringLiteral("0"), Panel1);
    edit1->setObjectName(QStringLiteral("Edit1"));
    edit1->setGeometry(16, 40, 41, 21);
    auto* checkBox1 = new QCheckBox(QStringLiteral("CheckBox1"), Panel1);
    checkBox1->setObjectName(QStringLiteral("CheckBox1"));
    checkBox1->move(64, 42);
    ScrollBox1->setWidget(Panel1);

    PanelBottomBar = addOkBar(this, ScrollBox1, ButtonOK);

    connect(ButtonAllOn, &QPushButton::clicked, this, &TFormSelectFields::ButtonAllOnClick);
    connect(ButtonAllOff, &QPushButton::clicked, this, &TFormSelectFields::ButtonAllOffClick);
    connect(ButtonOK, &QPushButton::clicked, this, &TFormSelectFields::ButtonOKClick);
    connect(ScrollBox1->verticalScrollBar(), &QScrollBar::valueChanged, this,
        &TFormSelectFields::makeShownBlocks);
    ScrollBox1->viewport()->installEventFilter(this);
}

void TFormSelectFields::ClearFieldControls()
{
    // The design's placeholders are Panel1's own; the fields go with their parent.
    const QList<QWidget*> children = Panel1->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (qsizetype i = children.size() - 1; i >= 0; --i)
        if (qobject_cast<QLineEdit*>(children[i]) || qobject_cast<QCheckBox*>(children[i]))
            delete children[i];
    delete m_fields;
    m_fields = nullptr;
    m_names.clear();
    m_edits.clear();
    m_checks.clear();
    m_blockMade.clear();
}

void TFormSelectFields::AddFieldControls(const QStringList& names)
{
    // The fields of an earlier file go as a whole, as ClearFieldControls takes them.
    if (m_fields && !m_names.isEmpty()) {
        delete m_fields;
        m_fields = nullptr;
    }
    if (!m_fields) {
        m_fields = new QWidget(Panel1);
        m_fields->setObjectName(QStringLiteral("PanelFields"));
        // It covers Panel1 so that the fields stand where the design puts them; below the buttons
        // and captions, which stay clickable above it.
        m_fields->lower();
        m_fields->show();
    }
    m_names = names;
    m_edits.fill(nullptr, names.size());
    m_checks.fill(nullptr, names.size());
    m_blockMade.fill(false, (names.size() + blockRows - 1) / blockRows);
    m_unmadeChecked = true;
    Panel1->resize(217, int(names.size()) * 24 + 48);
    m_fields->setGeometry(0, 0, Panel1->width(), Panel1->height());
    if (!m_blockMade.isEmpty())
        makeBlock(0);
    ScrollBox1->horizontalScrollBar()->setValue(0);
    ScrollBox1->verticalScrollBar()->setValue(0);
    Panel1->move(0, 0);
    makeShownBlocks();
}

void TFormSelectFields::makeBlock(qsizetype block)
{
    if (block < 0 || block >= m_blockMade.size() || m_blockMade[block])
        return;
    m_blockMade[block] = true;
    const QFontMetrics metrics(font());
    QWidget* const parent = m_fields;
    // Tab goes through the fields in their order, whichever block was made first.
    QWidget* previous = nullptr;
    for (qsizetype b = block - 1; b >= 0 && !previous; --b)
        if (m_blockMade[b])
            previous = m_checks[std::min(m_names.size(), (b + 1) * blockRows) - 1];
    const qsizetype end = std::min(m_names.size(), (block + 1) * blockRows);
    for (qsizetype a = block * blockRows; a < end; ++a) {
        const QString& name = m_names[a];
        auto* edit = new QLineEdit(QString::number(a + 1), parent);
        edit->setObjectName(QStringLiteral("Edit") + name);
        edit->setGeometry(16, int(a) * 24 + 40, 41, 21);
        edit->show();
        auto* check = new QCheckBox(name, parent);
        check->setObjectName(QStringLiteral("CheckBox") + name);
        check->setChecked(m_unmadeChecked);
        // The width the design gives: room for the box and its caption in the window's font.
        const int width = metrics.horizontalAdvance(QStringLiteral("thebox") + name);
        check->setGeometry(64, int(a) * 24 + 42, width, check->sizeHint().height());
        check->show();
        m_edits[a] = edit;
        m_checks[a] = check;
        if (previous) {
            QWidget::setTabOrder(previous, edit);
            QWidget::setTabOrder(edit, check);
            previous = check;
        }
    }
}

void TFormSelectFields::makeBlocksAround(qsizetype firstRow, qsizetype lastRow)
{
    if (m_names.isEmpty())
        return;
    firstRow = std::clamp<qsizetype>(firstRow, 0, m_names.size() - 1);
    lastRow = std::clamp<qsizetype>(lastRow, 0, m_names.size() - 1);
    for (qsizetype block = firstRow / blockRows; block <= lastRow / blockRows; ++block)
        makeBlock(block);
}

void TFormSelectFields::makeShownBlocks()
{
    // The scroll box moves Panel1 up by as much as it is scrolled.
    const int top = -Panel1->y();
    const int bottom = top + ScrollBox1->viewport()->height();
    makeBlocksAround((top - 40) / 24, (bottom - 40) / 24 + 1);
}

bool TFormSelectFields::focusNextPrevChild(bool next)
{
    // Tab and Backtab from the last or first field of a block go on to the block beside it.
    QWidget* const focus = focusWidget();
    if (m_fields && focus && focus->parentWidget() == m_fields) {
        const qsizetype row = (focus->y() - 40) / 24;
        makeBlocksAround(row - 1, row + 1);
    }
    return QDialog::focusNextPrevChild(next);
}

bool TFormSelectFields::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ScrollBox1->viewport() && event->type() == QEvent::Resize)
        makeShownBlocks();
    return QDialog::eventFilter(watched, event);
}

void TFormSelectFields::ButtonAllOnClick()
{
    m_unmadeChecked = true;
    for (QCheckBox* check : Panel1->findChildren<QCheckBox*>())
        check->setChecked(true);
}

void TFormSelectFields::ButtonAllOffClick()
{
    m_unmadeChecked = false;
    for (QCheckBox* check : Panel1->findChildren<QCheckBox*>())
        check->setChecked(false);
}

void TFormSelectFields::FormCloseQuery()
{
    for (QLineEdit* edit : Panel1->findChildren<QLineEdit*>()) {
        QString digits;
        for (QChar c : edit->text())
            if (c >= u'0' && c <= u'9')
                digits.append(c);
        edit->setText(digits.isEmpty() ? QStringLiteral("0") : digits);
    }
}

void TFormSelectFields::ButtonOKClick() { accept(); }

void TFormSelectFields::PanelBottomBarResize() { PanelBottomBar->centreButtons(); }

QList<GroupKey> TFormSelectFields::groupKeys() const
{
    QList<GroupKey> keys;
    keys.reserve(m_edits.size());
    // A field not made yet still holds its number and the last All On or All Off.
    for (qsizetype i = 0; i < m_edits.size(); ++i) {
        if (m_checks[i])
            keys.append(m_checks[i]->isChecked() ? GroupKey(m_edits[i]->text()) : std::nullopt);
        else
            keys.append(m_unmadeChecked ? GroupKey(QString::number(i + 1)) : std::nullopt);
    }
    return keys;
}

void TFormSelectFields::done(int result)
{
    // Every way of closing passes here: OK (accept), Esc and the close box (reject).
    FormCloseQuery();
    QDialog::done(result);
}
