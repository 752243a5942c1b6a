/*
 * Asks for a save path, through an installed handler if there is one and otherwise through a modal
 * Qt dialog. The handler is one setting for the whole process, so whoever replaces it should put
 * the returned one back.
 */
#include "FileDialogs.h"

#include <QFileDialog>
#include <QStringList>

namespace talvex::app {
namespace {

FileDialogHandler& Handler() {
    static FileDialogHandler handler;
    return handler;
}

QString ShowRealDialog(QWidget* owner, const FileDialogRequest& request) {
    QFileDialog dialog(owner, request.caption, request.proposedPath, request.filter);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Cancelling gives an empty path, which callers must treat as no choice.
    if (dialog.exec() != QDialog::Accepted) return {};
    const QStringList chosen = dialog.selectedFiles();
    return chosen.isEmpty() ? QString() : chosen.front();
}

}  // namespace

QString AskSavePath(QWidget* owner, const FileDialogRequest& request) {
    if (Handler()) return Handler()(owner, request);
    return ShowRealDialog(owner, request);
}

FileDialogHandler SetFileDialogHandler(FileDialogHandler handler) {
    // Moving leaves the slot in an unspecified state until the next line assigns it.
    FileDialogHandler previous = std::move(Handler());
    Handler() = std::move(handler);
    return previous;
}

}  // namespace talvex::app
