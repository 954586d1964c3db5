#pragma once
#include "App/Table/VQTableViewCellHooks.h"
#include "kit/TableView.h"
#include "kit/TableViewCell.h"

#include <QString>

// Reuse loaders of table cells and header-footer views, keyed by class name. A cell class T is a
// kit::TableViewCell with a Q_OBJECT macro and a constructor T(const QString& reuseIdentifier) (and
// T(reuseIdentifier, style) for load_reuseable_cell_with_style). A cell made by a loader is sent init_cell
// once; every cell a loader hands out, new or reused, is sent reuse_init_cell. Only cells that derive
// from VQTableViewCellHooks are sent hooks.
class VQTableView {
public:
    template <typename T> static QString reuseIdentifier()
    {
        return QString::fromLatin1(T::staticMetaObject.className());
    }

    // A reusable cell of class T, or a new one (the class is registered for its name when it is not yet).
    template <typename T> static T* load_reuseable_cell_with_class(kit::TableView* tableView)
    {
        const QString identifier = reuseIdentifier<T>();
        const bool pooled = tableView->reusePoolSize(identifier) > 0;
        if (!pooled && !tableView->hasRegisteredCell(identifier))
            tableView->template registerCellClass<T>(identifier);
        kit::TableViewCell* cell = tableView->dequeueReusableCell(identifier);
        if (!pooled)
            initCell(cell);
        reuseInitCell(cell);
        return qobject_cast<T*>(cell);
    }

    // Layouts are built in code: the class of the layout's name builds its outlets itself.
    template <typename T> static T* load_reuseable_cell_from_nib_with_class(kit::TableView* tableView)
    {
        return load_reuseable_cell_with_class<T>(tableView);
    }

    // A reusable cell of class T, or a new one made here with the style (nothing is registered).
    template <typename T>
    static T* load_reuseable_cell_with_style(kit::TableView* tableView, kit::TableViewCellStyle style)
    {
        const QString identifier = reuseIdentifier<T>();
        kit::TableViewCell* cell = tableView->dequeueReusableCell(identifier);
        if (!cell) {
            cell = new T(identifier, style);
            initCell(cell);
        }
        reuseInitCell(cell);
        return qobject_cast<T*>(cell);
    }

    // Header-footer views: a new view of class T (made with T()) for every call, sent init_cell and
    // reuse_init_cell; the table takes it over when a delegate returns it.
    template <typename T> static T* load_reuseable_header_footer_view_with_class(kit::TableView* tableView)
    {
        Q_UNUSED(tableView);
        T* view = new T();
        initCell(view);
        reuseInitCell(view);
        return view;
    }
    template <typename T> static T* load_reuseable_header_footer_view_from_nib_with_class(kit::TableView* tableView)
    {
        return load_reuseable_header_footer_view_with_class<T>(tableView);
    }

    static void initCell(QObject* cell);
    static void reuseInitCell(QObject* cell);
};
