#pragma once

#include "core/access/find_replace.h"

#include <QDialog>

class AccessTablesEditor;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TextCatalogue;

// Find and Replace over the active grid of a table dialog, open beside it:
// a text within cells or whole cells, with or without letter case, in the
// selection it was opened on, the cursor's column or the whole grid. Find
// moves the cursor; Replace All is one undoable step, validated like a paste,
// and says how many cells changed and how many of them are now invalid.
class FindReplaceDialog : public QDialog {
    Q_OBJECT
public:
    enum Scope { Selection, Column, WholeGrid };

    FindReplaceDialog(const TextCatalogue &catalogue, AccessTablesEditor &editor, QWidget *parent);

    void Set_Lang();
    // Shows the dialog for the active grid: the selection is taken now, the
    // search field (or the replace field) gets the focus.
    void start(bool replace);

    void findNext(bool backwards = false);
    void replaceOne();
    void replaceAll();

private:
    FindOptions options() const;
    QList<CellRect> scope() const;
    void say(const QString &text);

    const TextCatalogue &m_catalogue;
    AccessTablesEditor &m_editor;
    QList<CellRect> m_selection;
    int m_column = 0;

    QLabel *m_findLabel;
    QLineEdit *E_Find;
    QLabel *m_replaceLabel;
    QLineEdit *E_Replace;
    QCheckBox *CB_Whole_Cell;
    QCheckBox *CB_Match_Case;
    QLabel *m_scopeLabel;
    QComboBox *CB_Look_In;
    QPushButton *Btn_Find_Next;
    QPushButton *Btn_Find_Previous;
    QPushButton *Btn_Replace;
    QPushButton *Btn_Replace_All;
    QPushButton *Btn_Close;
    QLabel *L_Find_Status;
};
