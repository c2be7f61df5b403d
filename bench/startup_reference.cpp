// The reference of bench_startup: the least a Qt Widgets program does to show one main window.

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Riferimento"));
    window.setCentralWidget(new QLabel(QStringLiteral("Riferimento"), &window));
    window.resize(725, 516);
    window.show();
    return app.exec();
}
