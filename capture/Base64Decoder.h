#pragma once
// Base64 decoding for outside callers of the library.
namespace zel::capture {

// Decodes textLength bytes of Base64 text into out, stores the number of decoded bytes in
// *outLength and returns it; a zero byte follows the decoded bytes. Prints one diagnostic
// line on standard output. Every byte of the text counts: bytes outside the alphabet
// decode as 0. A text whose length is not a multiple of 4 decodes as if it were padded
// with '=' to the next multiple; a lone trailing character (fewer than 8 bits) is dropped.
// So out never receives more than textLength * 3 / 4 bytes plus the zero byte. A length of
// 0 or less, or a null text, decodes to nothing (0 and the zero byte). A null out or
// outLength writes nothing and returns 0.
int base64Decode(const char *text, int textLength, char *out, int *outLength);

}  // namespace zel::capture
