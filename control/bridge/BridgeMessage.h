#pragma once
// The JSON text messages the bridge sends a page:
//
//   {"type":"started"}                                 the capture dialog is being opened
//   {"type":"Zel_SaveFile","seq":N,"count":"...","fullName":"...","fileName":"...",
//    "fileData":"..."}                                 one event, the control's four values
//   {"type":"done","events":N}                         DoModal has returned
//   {"type":"busy","reason":"..."}                     refused: another session runs
//   {"type":"error","reason":"..."}                    refused or failed, with the reason
//
// Messages are built as QString (UTF-16): the control's BSTRs are UTF-16 already, and the
// WebSocket layer sends text from a QString.
#include <QString>
#include <cstdint>
#include <string_view>

namespace zel::bridge {

// Appends text as a JSON string with its quotes. Unpaired surrogates become U+FFFD. Runs
// of characters that need no escape (the whole of a Base64 text) are copied in one step.
void appendJsonString(QString &out, std::u16string_view text);

QString saveFileMessage(uint64_t seq, std::u16string_view count, std::u16string_view fullName,
                        std::u16string_view fileName, std::u16string_view fileData);
QString startedMessage();
QString doneMessage(uint64_t events);
QString busyMessage(std::string_view reason);   // reason in UTF-8
QString errorMessage(std::string_view reason);  // reason in UTF-8

}  // namespace zel::bridge
