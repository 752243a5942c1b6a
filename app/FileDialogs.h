#pragma once
// The window's file dialogs: Qt's own save dialog (not the platform's), which asks itself
// before an existing file is replaced. Tests install a handler that answers instead.

#include <QString>
#include <functional>

class QWidget;

namespace talvex::app {

struct FileDialogRequest {
    QString caption;
    QString proposedPath;  // folder and proposed name
    QString filter;        // "CSV (*.csv)"; empty: any name
};

using FileDialogHandler = std::function<QString(QWidget* owner, const FileDialogRequest&)>;

/// The chosen path, or empty when the dialog was cancelled.
QString AskSavePath(QWidget* owner, const FileDialogRequest& request);

/// Replaces the real dialog (an empty handler restores it); returns the handler it replaced.
FileDialogHandler SetFileDialogHandler(FileDialogHandler handler);

}  // namespace talvex::app
