#include "editor/import/ui/import_window_opener.h"

#include "editor/import/ui/frm_importa.h"

namespace vandrelo {

ImportWindowOpener::ImportWindowOpener(Editor& editor, TagReader& tags, QWidget* owner)
    : editor_(editor), tags_(tags), owner_(owner) {}

ImportWindowOpener::~ImportWindowOpener() {
    delete window_.data();
}

FrmImporta* ImportWindowOpener::window() const {
    return window_;
}

void ImportWindowOpener::open() {
    if (window_ == nullptr) {
        window_ = new FrmImporta(editor_, tags_, owner_);
        // A window whose import copy could not be made still opens: the user was told, and
        // the merge of an empty list does nothing.
        window_->load();
    }
    window_->show();
    window_->raise();
    window_->activateWindow();
}

}  // namespace vandrelo
