// tarvido-passwd: reads a password from standard input and prints its
// Argon2id hash string, for set-up scripts that create logins.
#include "platform/PasswordHash.h"

#include <QTextStream>

#include <iostream>
#include <string>

int main()
{
    std::string line;
    std::getline(std::cin, line);
    if (line.empty()) {
        std::cerr << "empty password\n";
        return 2;
    }
    const QString hash = tv::password::hash(QString::fromStdString(line));
    if (hash.isEmpty()) {
        std::cerr << "hashing failed\n";
        return 1;
    }
    std::cout << hash.toStdString() << '\n';
    return 0;
}
