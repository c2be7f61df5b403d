#pragma once

#include <QDialog>

#include <functional>

namespace vandrelo {

// The About window of both programs: title, version, credits, and a button that shows what the
// program knows of the system it runs on.
class InfoWindow : public QDialog {
    Q_OBJECT

public:
    struct Contents {
        QString title;  // the program's title, as "Informazioni su " shows it
        int major = 0;
        int minor = 0;
        int revision = 0;
        QString credit;
        QString contact;
        QString address;  // shown in the web line
        // The web line's click; nothing when not set.
        std::function<void()> openAddress;
        // The lines of the system information window; empty when they cannot be gathered.
        std::function<QStringList()> systemInformation;
        // Shows a message in the program's own message box (title, OK, no icon).
        std::function<void(const QString& text)> tell;
    };

    InfoWindow(Contents contents, QWidget* parent);

    // The system information, in a window of its own, or the message that it is not available.
    void showSystemInformation();

private:
    Contents contents_;
};

}  // namespace vandrelo
