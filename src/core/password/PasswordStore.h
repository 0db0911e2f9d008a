#pragma once

#include <QString>
#include <stdexcept>

// The password file and the password check behind the password and change-password screens.
//
// The file is INI text: section "Accesso", key "Valore", the value scrambled by
// Crypt::EncodePassword. A change stores a salted Argon2id hash string of the password
// (scrambled in turn), never the password itself; a file holding a plain scrambled password
// from before keeps working until the next change.
//
// Every failure is reported as PasswordStoreError (a CryptError from decoding is wrapped), so
// a screen catches that one type and shows its reading-error or change-error message.
namespace PasswordStore {

class PasswordStoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "unins000.dll"; the screens put the program's folder in front of it.
QString fileName();

// The password of the password file delivered with the program, the same in every
// installation and named in the guide.
QString initialPassword();

// Whether a password that has just opened the program (normalised) is the delivered one, so
// that the initial password is still in force: nobody has changed it yet.
bool isInitialPassword(const QString& typedNormalized);

// Value of "Valore" in section "Accesso" (names in any case, blanks around the value
// dropped); empty when the file, the section or the key is missing. Read afresh at every call.
// Throws PasswordStoreError when the path exists but cannot be read as a file.
QString readStoredValue(const QString& path);

// The stored side of a check: the value decoded and trimmed.
// Throws PasswordStoreError when a decoded pair is not hexadecimal.
QString decodeStored(const QString& value);

// The typed side of a check, and the form in which a new password is stored: the letters
// a to z upper-cased (only those), then trimmed.
QString normalize(const QString& typed);

// Whether the typed password (already normalised) is the stored one. A decoded value that is
// a "$argon2id$"/"$argon2i$" hash string is verified against the password; any other value
// is an old plain password and is compared character for character, case included.
// Throws PasswordStoreError when the hash string is damaged, or when the check could not be
// made (the memory the hash asks for was refused): never a wrong password for lack of memory.
bool matches(const QString& decodedStored, const QString& typedNormalized);

// The check of a password against a hash string that matches() makes, with the contract of
// libsodium's crypto_pwhash_str_verify: 0 on a match; otherwise -1, with errno EINVAL when the
// check was made and the password is another one. Tests put one of their own in place to make
// the check fail as it does when memory is refused; nullptr puts libsodium's back.
using HashCheck = int (*)(const char* hash, const char* password, unsigned long long length);
void setHashCheck(HashCheck check);

// Empty when the normalised new password can be stored; otherwise the message for the user.
QString newPasswordProblem(const QString& normalizedNew);

// The value to write for a new (normalised) password: the scrambled hash string, trimmed.
// Throws PasswordStoreError when newPasswordProblem() refuses the password or hashing fails.
QString makeStoredValue(const QString& normalizedNew);

// Writes the value as "Valore" in section "Accesso", creating the file when it is missing
// (never its folder) and keeping the file's other lines. The file is replaced as a whole, so
// it holds either the old value or the new one. Throws PasswordStoreError when the file was
// not written (missing folder, read-only file or folder, a folder in the file's place); the
// old value then stays.
void writeStoredValue(const QString& path, const QString& value);

}  // namespace PasswordStore
