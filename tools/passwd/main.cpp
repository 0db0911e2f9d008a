// valutiva-passwd FILE PASSWORD
// Writes FILE as a password file that accepts PASSWORD (typed in any case of a to z, with
// blanks around it), as the change-password screen would store it.

#include <QFileInfo>
#include <QString>
#include <cstdio>
#include <exception>

#include "core/password/PasswordStore.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: valutiva-passwd FILE PASSWORD\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    const QString password = PasswordStore::normalize(QString::fromLocal8Bit(argv[2]));

    // A password file is someone's password: never replace one.
    if (QFileInfo::exists(path)) {
        std::fprintf(stderr, "valutiva-passwd: %s exists already, not overwritten\n", argv[1]);
        return 1;
    }
    // The password screen enables OK only for a non-blank text, so an empty one never matches.
    if (password.isEmpty()) {
        std::fprintf(stderr, "valutiva-passwd: the password is empty\n");
        return 1;
    }
    const QString problem = PasswordStore::newPasswordProblem(password);
    if (!problem.isEmpty()) {
        std::fprintf(stderr, "valutiva-passwd: %s\n", qPrintable(problem));
        return 1;
    }
    try {
        PasswordStore::writeStoredValue(path, PasswordStore::makeStoredValue(password));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "valutiva-passwd: %s\n", e.what());
        return 1;
    }
    return 0;
}
