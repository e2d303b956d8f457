// Edits the value column of the property table: a material-valued property offers the names of
// the game's last "materiallist" (any other name may still be typed), every other one a line edit.
#pragma once

#include <QStringList>
#include <QStyledItemDelegate>

class PropertyDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    // materials: the editor's list, read whenever an editor opens.
    PropertyDelegate(const QStringList* materials, QObject* parent);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

    // Whether a property's value names a material.
    static bool isMaterialProperty(const QString& name);

private:
    const QStringList* materials;
};
