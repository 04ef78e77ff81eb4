/*
 * A dialog with one row per field, each a line edit holding a number and a check box captioned
 * with the field's name, inside a scroll area. AddFieldControls puts the rows on a child panel,
 * m_fields, that covers Panel1, and ClearFieldControls deletes that panel together with the
 * design's placeholder edit and box. A rebuild calls ClearFieldControls first, since
 * AddFieldControls places its rows from the top and appends to m_edits and m_checks. Every close
 * runs done, which cleans each edit to its digits, so groupKeys reads cleaned numbers.
 */
#include "formselectfields.h"

#include "bottombar.h"
#include "buttonbar.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

namespace {

// With auto-default off, the button does not become the dialog's default button when it has focus.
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
    // Panel1 keeps the size AddFieldControls gives it, so the scroll bars follow the number of
    // rows.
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
}

void TFormSelectFields::ClearFieldControls()
{
    // The design's placeholders are Panel1's own; the fields go with their parent.
    const QList<QWidget*> children = Panel1->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    // Only direct line edits and check boxes are deleted, which are the placeholders; the buttons
    // and captions stay.
    for (qsizetype i = children.size() - 1; i >= 0; --i)
        if (qobject_cast<QLineEdit*>(children[i]) || qobject_cast<QCheckBox*>(children[i]))
            delete children[i];
    // Deleting the panel also deletes the rows it parents, so the lists are emptied of their
    // pointers as well.
    delete m_fields;
    m_fields = nullptr;
    m_edits.clear();
    m_checks.clear();
}

// Rows lie 24 pixels apart, the edit at 40 and the box at 42 for the first, so the third field (a
// = 2) sits at 88 and 90.
void TFormSelectFields::AddFieldControls(const QStringList& names)
{
    const QFontMetrics metrics(font());
    if (!m_fields) {
        m_fields = new QWidget(Panel1);
        m_fields->setObjectName(QStringLiteral("PanelFields"));
        // It covers Panel1 so that the fields stand where the design puts them; below the buttons
        // and captions, which stay clickable above it.
        m_fields->lower();
        m_fields->show();
    }
    QWidget* const parent = m_fields;
    m_edits.reserve(m_edits.size() + names.size());
    m_checks.reserve(m_checks.size() + names.size());
    for (qsizetype a = 0; a < names.size(); ++a) {
        const QString& name = names[a];
        // Each edit starts with the field's position, counted from 1.
        auto* edit = new QLineEdit(QString::number(a + 1), parent);
        edit->setObjectName(QStringLiteral("Edit") + name);
        edit->setGeometry(16, int(a) * 24 + 40, 41, 21);
        edit->show();
        auto* check = new QCheckBox(name, parent);
        check->setObjectName(QStringLiteral("CheckBox") + name);
        check->setChecked(true);
        // The width the design gives: room for the box and its caption in the window's font.
        const int width = metrics.horizontalAdvance(QStringLiteral("thebox") + name);
        check->setGeometry(64, int(a) * 24 + 42, width, check->sizeHint().height());
        check->show();
        m_edits.append(edit);
        m_checks.append(check);
    }
    // Panel1 grows by 24 pixels a row plus 48 for the buttons and captions: 10 fields give a
    // height of 288.
    Panel1->resize(217, int(names.size()) * 24 + 48);
    m_fields->setGeometry(0, 0, Panel1->width(), Panel1->height());
    // A rebuilt list is shown from its top left corner.
    ScrollBox1->horizontalScrollBar()->setValue(0);
    ScrollBox1->verticalScrollBar()->setValue(0);
    Panel1->move(0, 0);
}

void TFormSelectFields::ButtonAllOnClick()
{
    // findChildren searches the whole tree by default, so it reaches the boxes on m_fields as well
    // as a placeholder still present.
    for (QCheckBox* check : Panel1->findChildren<QCheckBox*>())
        check->setChecked(true);
}

void TFormSelectFields::ButtonAllOffClick()
{
    for (QCheckBox* check : Panel1->findChildren<QCheckBox*>())
        check->setChecked(false);
}

void TFormSelectFields::FormCloseQuery()
{
    // Keeps only the ASCII digits; an edit left with none gets "0", so "a1b2" becomes "12" and "x"
    // becomes "0".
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

// m_edits and m_checks are filled in pairs, so index i names the same field in both.
QList<GroupKey> TFormSelectFields::groupKeys() const
{
    QList<GroupKey> keys;
    keys.reserve(m_edits.size());
    for (qsizetype i = 0; i < m_edits.size(); ++i)
        keys.append(m_checks[i]->isChecked() ? GroupKey(m_edits[i]->text()) : std::nullopt);
    return keys;
}

void TFormSelectFields::done(int result)
{
    // Every way of closing passes here: OK (accept), Esc and the close box (reject).
    FormCloseQuery();
    // The edits are cleaned before QDialog::done reports the result, so every caller sees digits.
    QDialog::done(result);
}
