#pragma once

#include "conversion.h"

#include <QDialog>
#include <QList>
#include <QStringList>

class BottomBar;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;

// The field selection window: one group-key edit and one include check box per field name, named
// "Edit" + name and "CheckBox" + name. Created once and rebuilt for every opened file; between
// opens the controls keep what the user set.
// The controls are made a block of rows at a time: the first block at once, every other one when
// it first comes into view. A file of a few hundred fields gets all of them at once; a header of
// a hundred thousand fields would otherwise make two hundred thousand widgets on every open.
class TFormSelectFields : public QDialog {
    Q_OBJECT
public:
    explicit TFormSelectFields(QWidget* parent = nullptr);

    void ClearFieldControls();
    void AddFieldControls(const QStringList& names);
    void ButtonAllOnClick();
    void ButtonAllOffClick();
    // Keeps only the ASCII digits of every edit; an edit left empty gets "0". Runs on every way of
    // closing: OK, the close box and Esc.
    void FormCloseQuery();
    void ButtonOKClick();
    void PanelBottomBarResize();

    // The key of each field in the order of the names given to AddFieldControls: its edit's text
    // when its check box is ticked, else none.
    QList<GroupKey> groupKeys() const;

    QScrollArea* ScrollBox1;
    QWidget* Panel1;
    QPushButton* ButtonAllOn;
    QPushButton* ButtonAllOff;
    QLabel* Label1;
    QLabel* Label2;
    BottomBar* PanelBottomBar;
    QPushButton* ButtonOK;

protected:
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    static constexpr qsizetype blockRows = 256;
    // Makes the blocks that the scroll box shows.
    void makeShownBlocks();
    void makeBlocksAround(qsizetype firstRow, qsizetype lastRow);
    void makeBlock(qsizetype block);

    QStringList m_names;
    // One entry per name; null until its block is made.
    QList<QLineEdit*> m_edits;
    QList<QCheckBox*> m_checks;
    QList<bool> m_blockMade;
    // What a check box not made yet shows when it is made: All On and All Off reach it too.
    bool m_unmadeChecked = true;
    // The field controls' own parent inside Panel1, freed with them at once: a widget removed
    // from its parent one by one is searched for among all its siblings, which made clearing a
    // hundred thousand fields take minutes.
    QWidget* m_fields = nullptr;
};
