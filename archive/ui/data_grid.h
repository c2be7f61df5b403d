#pragma once

#include <QTableView>

namespace vandrelo {

// A data-bound grid. Letters typed in it belong to the list's own type-ahead search, so the
// view's built-in keyboard search is off.
class DataGrid : public QTableView {
    Q_OBJECT

public:
    using QTableView::QTableView;
    void keyboardSearch(const QString&) override {}
};

}  // namespace vandrelo
