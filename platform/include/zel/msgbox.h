/* Message-box styles and answers, with their Win32 values. */
#ifndef ZEL_MSGBOX_H
#define ZEL_MSGBOX_H

/* buttons */
#define MB_OK 0x0u
#define MB_OKCANCEL 0x1u
#define MB_ABORTRETRYIGNORE 0x2u
#define MB_YESNOCANCEL 0x3u
#define MB_YESNO 0x4u
#define MB_RETRYCANCEL 0x5u
#define MB_CANCELTRYCONTINUE 0x6u
/* The low four bits pick the buttons: MB_YESNO | MB_ICONQUESTION is 0x24, and 0x24 & 0xF gives 4
   (MB_YESNO). */
#define MB_TYPEMASK 0xFu
/* icons */
#define MB_ICONHAND 0x10u
/* These names share one value, so they are interchangeable. */
#define MB_ICONSTOP 0x10u
#define MB_ICONERROR 0x10u
#define MB_ICONQUESTION 0x20u
#define MB_ICONEXCLAMATION 0x30u
#define MB_ICONWARNING 0x30u
#define MB_ICONASTERISK 0x40u
#define MB_ICONINFORMATION 0x40u
/* With the same 0x24, 0x24 & 0xF0 gives 0x20 (MB_ICONQUESTION). */
#define MB_ICONMASK 0xF0u
/* default button and modality */
#define MB_DEFBUTTON1 0x0u
#define MB_DEFBUTTON2 0x100u
#define MB_DEFBUTTON3 0x200u
#define MB_APPLMODAL 0x0u
#define MB_SYSTEMMODAL 0x1000u
#define MB_TASKMODAL 0x2000u
#define MB_SETFOREGROUND 0x10000u
#define MB_TOPMOST 0x40000u

/* answers */
#define IDOK 1
/* Answers are plain numbers, not bit flags. */
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7
#define IDTRYAGAIN 10
#define IDCONTINUE 11

#endif
