// The font list: a combo box of the installed TrueType faces, each item showing the face's name,
// a sample text drawn in that face, or both, with the TrueType mark in front.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/Map.h"
#include "platform/comctl/AfxImageList.h"
#include "platform/mfc/Afx.h"

#define IDS_FONT_NOT_INSTALLED 63700  // the entry of a stored face the machine lacks: the face

class CFontPreviewCombo : public CComboBox {
 public:
  CFontPreviewCombo();
  ~CFontPreviewCombo() override;

  // Lists the installed TrueType faces (their fonts made at the sample height) and selects the
  // first; writes "EnumFont Count=%d" to the log.
  void FillFonts();
  // Store a changed value, refilling with bRefill; an unchanged one does nothing.
  void SetFontHeight(int nHeight, BOOL bRefill);
  void SetPreviewMode(int nMode, BOOL bRefill);
  // The sample font of a face (not in mode 1), replacing one stored before under that name.
  void AddFont(const CString& strFace);
  void FreeFonts();

  void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
  void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
  int CompareItem(LPCOMPAREITEMSTRUCT lpCompareItemStruct) override;
  void DeleteItem(LPDELETEITEMSTRUCT lpDeleteItemStruct) override;

  // Shows a stored face: its own entry (whole name, any case), else the entry of the installed
  // family a platform name stands for, else an entry of its own marked "not installed", kept
  // until another face is shown. The face itself stays the selection's face (GetSelectedFace)
  // until the user picks another entry: a text keeps its face through edits that do not touch it.
  int ShowFace(const CString& strFace);
  // The face of the selected entry: the shown face while its entry is selected.
  CString GetSelectedFace() const;
  // Whether the entry at nIndex stands for a face that is not installed.
  BOOL IsMissingFaceEntry(int nIndex) const;

  int GetFontCount() const { return m_nFontCount; }
  int GetWidestName() const { return m_nMaxNameWidth; }
  int GetWidestSample() const { return m_nMaxSampleWidth; }
  // The face's stored sample font, or null.
  CFont* GetSampleFont(LPCTSTR lpszFace) const;

  CString m_strSample = "abcdeABCDE";
  COLORREF m_clrSample;

 protected:
  afx_msg void OnDropdown();
  DECLARE_MESSAGE_MAP()

 private:
  static int CALLBACK EnumFontProc(const LOGFONTA* lplf, const TEXTMETRICA* lptm, DWORD dwType,
                                   LPARAM lpData);

  CImageList m_imgTrueType;
  CMapStringToPtr m_mapFonts{10};
  int m_nPreviewMode = 2;
  int m_nFontHeight = 16;
  int m_nMaxNameWidth = 0;
  int m_nMaxSampleWidth = 0;
  int m_nFontCount = 0;
  CString m_strAdding;     // the face being added: measured before the list holds it
  CString m_strShownFace;  // the face ShowFace was given
  int m_nShownIndex = -1;  // its entry, or the entry of the family drawing it
};
