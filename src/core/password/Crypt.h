#pragma once

#include <QString>
#include <stdexcept>

// Byte-wise scrambler of the password file: a 16-bit running key XORs each character's low
// byte, and the result is written as hexadecimal text so that the file stays plain text.
namespace Crypt {

// Thrown by DecodePassword when a pair it decodes is not a hexadecimal number.
class CryptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Two upper-case hexadecimal digits per character. Only the first (length mod 256)
// characters are handled, and of each only the low byte of its code.
QString EncodePassword(const QString& text);

// Inverse of EncodePassword; digits of either case, an odd last digit ignored, only the first
// (pairs mod 256) pairs decoded. Throws CryptError on a pair that is not hexadecimal.
QString DecodePassword(const QString& scrambled);

}  // namespace Crypt
