// The DVD folder's burn drivers of the Nero and StarBurn engines: the copies with the prompt
// between them, and StarBurn's disc image file written from its tree. They run on the DVD
// worker's thread and end a finished job with WM_ENCODE_JOB_FINISHED.
//
// A failure is told once by the driver's own message and ends the job without the finishing
// message; an image file is written as "<image>.part" and renamed only when whole, so a failed
// or cancelled image leaves no file.
#pragma once

#include <string>

#include "disc/engines/StarBurnDvd.h"
#include "platform/base/WinTypes.h"

class INeroProgressDialog;

enum : UINT {
  WM_ENCODE_JOB_FINISHED = 0x77F,  // elapsed milliseconds / 0
};

// What the drivers need of the encode dialog (`CEncodeDlg` implements it).
class IDvdBurnDriverDialog : public IStarBurnBurnDialog {
 public:
  virtual INeroProgressDialog* GetNeroProgressDialog() = 0;
  // A modal message box owned by the dialog, shown from the worker's thread; the button pressed.
  virtual int DriverMessageBox(const char* text, const char* caption, UINT type) = 0;
  // The StarBurn disc check between copies (CheckDiscForDVDStarBurn on the drive list): 1 go on.
  virtual int CheckStarBurnDisc() = 0;
};

// The prompt between copies (`done` of `copies` made).
CString CopyPromptText(int done, int copies);

// 1: every copy (and the image) was made, or the user stopped at a prompt; WM_ENCODE_JOB_FINISHED
// was posted. 0: a failure (told) or a cancel of the job; nothing posted.
int BurnDVDFolderWithNero(const char* dvdFolder, IDvdBurnDriverDialog* dialog);
// `burned` (optional) comes back true when every copy asked for was burned, so that a failure
// after it was the image's alone; `imageLeft` (optional) true when the failed image's words named
// files it left (the whole image kept under its partial name, pieces that could not be removed).
int BurnDVDFolderWithStarBurn(const char* dvdFolder, IDvdBurnDriverDialog* dialog, bool* burned = nullptr,
                              bool* imageLeft = nullptr);

// The image file of a StarBurn tree at the options' image path: WriteIsoTreeImage when the tree
// is an ISO 9660 file tree (g_bStarBurnIsoTree), else WriteDvdVideoTreeImage. 1 written whole;
// 0 failed (told) or cancelled, with no file left but those the words named (`filesLeft`, optional,
// then true). `made` (optional) takes the path the image was put at (its name may have taken a
// number).
int WriteStarBurnDiscImage(const char* dvdFolder, IDvdBurnDriverDialog* dialog, void* tree,
                           std::string* made = nullptr, bool* filesLeft = nullptr);
int WriteIsoTreeImage(const char* dvdFolder, IDvdBurnDriverDialog* dialog, void* tree);
int WriteDvdVideoTreeImage(const char* dvdFolder, IDvdBurnDriverDialog* dialog, void* tree);
