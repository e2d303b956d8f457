/*
 * Makes the choice of editor once, in createEditor; the two data methods then go by the widget's
 * type, so a combo box is filled and read as one whatever the property's name.
 */
#include "ui/PropertyDelegate.h"

#include <QComboBox>

PropertyDelegate::PropertyDelegate(const QStringList* materialNames, QObject* parent)
    : QStyledItemDelegate(parent), materials(materialNames)
{
}

bool PropertyDelegate::isMaterialProperty(const QString& name)
{
    // A substring match: "GroundMaterial" and "materialname" would both count.
    return name.contains(QLatin1String("Material"), Qt::CaseInsensitive);
}

QWidget* PropertyDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QString property = index.data(Qt::UserRole).toString();
    // The name alone is not enough: the flag in the next role must be true as well.
    if (!index.data(Qt::UserRole + 1).toBool() || !isMaterialProperty(property))
        return QStyledItemDelegate::createEditor(parent, option, index);
    auto* choice = new QComboBox(parent);
    // A combo box that is not editable would ignore setCurrentText for a name missing from its
    // list.
    choice->setEditable(true);
    choice->addItems(*materials);
    return choice;
}

void PropertyDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    if (auto* choice = qobject_cast<QComboBox*>(editor))
        choice->setCurrentText(index.data(Qt::EditRole).toString());
    else
        QStyledItemDelegate::setEditorData(editor, index);
}

void PropertyDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    if (auto* choice = qobject_cast<QComboBox*>(editor))
        model->setData(index, choice->currentText(), Qt::EditRole);
    else
        QStyledItemDelegate::setModelData(editor, model, index);
}
