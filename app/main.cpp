// Entry point of the program "Tarvido MySQL".
#include <QApplication>
#include <QLabel>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("Tarvido MySQL"));
    label.show();
    return app.exec();
}
