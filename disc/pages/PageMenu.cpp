#include "disc/pages/PageMenu.h"

#include <memory>
#include <string>
#include <vector>

#include "disc/pages/MenuTemplates.h"
#include "modules/image/CxImage.h"
#include "modules/image/PictureHeader.h"
#include "modules/log/Log.h"
#include "modules/xml/XMLParse.h"
#include "platform/kernel/FileFind.h"
#include "platform/kernel/Path.h"
#include "platform/kernel/Unicode.h"

namespace {

// The side of a template's preview beyond which it is not shown: the list's rows are a few
// hundred pixels across.
constexpr int kMostPreviewSide = 2048;

bool Contains(const CStringArray& list, const CString& text, bool ignoreCase) {
  for (INT_PTR i = 0; i < list.GetSize(); ++i) {
    if (ignoreCase ? pictavo::unicode::EqualsNoCase(list[i].View(), text.View()) : list[i] == text)
      return true;
  }
  return false;
}

}  // namespace

int CPageMenu::ScanMenuTemplates(CPageMenu* pPage) {
  if (pPage == nullptr) return -1;
  int nCurrentRow = -1;
  int nDefaultRow = -1;
  CStringArray seenNames;
  const CString strExeFolder = pPage->GetProject()->Get_strExeFilePath();
  CString strBaseFolder;
  strBaseFolder.Format("%s\\template", static_cast<LPCTSTR>(strExeFolder));

  // The registered folders first; the program's own folder is the last.
  const std::vector<CString> folders = MenuTemplateFolders(strExeFolder);
  for (size_t i = 0; i < folders.size(); ++i) {
    // The fallback is the program's own default template, never one from a registered folder.
    if (i + 1 == folders.size()) nDefaultRow = -1;
    ScanTemplateFolder(pPage, folders[i], nCurrentRow, nDefaultRow, seenNames, strBaseFolder);
  }

  if (!pPage->IsAborting()) {
    const int nRows = pPage->GetTemplateRowCount();
    if (nCurrentRow >= 0 && nCurrentRow < nRows) {
      pPage->SelectTemplateRow(nCurrentRow);
    } else if (nDefaultRow >= 0 && nDefaultRow < nRows) {
      pPage->SelectTemplateRow(nDefaultRow);
      pPage->GetProject()->SetMenuTemplateName(kDefaultMenuTemplateName);
    }
  }

  g_dvdMenu.SetBasePath(strBaseFolder);
  pPage->OnTemplateScanFinished();
  return 0;
}

BOOL CPageMenu::ScanTemplateFolder(CPageMenu* pPage, CString strFolder, int& nCurrentRow, int& nDefaultRow,
                                   CStringArray& seenNames, CString& strBaseFolder) {
  namespace path = pictavo::path;
  if (!path::EndsWithSeparator(strFolder.View())) strFolder += "/";
  CString strPattern;
  strPattern.Format("%s*.xml", static_cast<LPCTSTR>(strFolder));

  CFileFind finder;
  BOOL bMore = finder.FindFile(strPattern);
  while (bMore) {
    bMore = finder.FindNextFile();
    if (pPage->IsAborting()) return FALSE;
    if (finder.IsDirectory()) continue;
    const CString strXMLPath = finder.GetFilePath();
    const CString strFileName(path::FileName(strXMLPath.View()));
    // The first template of a file name wins, whether or not it parses.
    CString strUpperName = strFileName;
    strUpperName.MakeUpper();
    if (Contains(seenNames, strUpperName, true)) continue;
    seenNames.Add(strUpperName);

    auto info = std::make_unique<DVDMenuTemplateInfo>();
    CXMLParse parser;
    if (!parser.InitXMLParse(strXMLPath)) continue;

    CString strName, strPictureFolder, strPreviewFile, strDescription;
    parser.GetElementText("//menu", strName);
    parser.GetElementAttribute("//menu", "folder", strPictureFolder);
    parser.GetElementText("//preview_image", strPreviewFile);
    parser.GetElementText("//description", strDescription);

    CString strPreviewPath;
    strPreviewPath.Format("%s%s\\%s", static_cast<LPCTSTR>(strFolder), static_cast<LPCTSTR>(strPictureFolder),
                          static_cast<LPCTSTR>(strPreviewFile));
    CopyMenuTemplateField(info->szXMLPath, strXMLPath);
    CopyMenuTemplateField(info->szName, strName);
    CopyMenuTemplateField(info->szDescription, strDescription);
    CopyMenuTemplateField(info->szPreviewPath, strPreviewPath);
    info->pPreviewImage = new CxImage(CXIMAGE_FORMAT_UNKNOWN);
    // A preview that does not load leaves an empty picture; the row is drawn without one. A
    // template may come from anywhere: its preview is drawn at its own size in a list row, so one
    // larger than a screen is no preview and is not decoded.
    pictavo::image::PictureHeader header;
    std::string why;
    if (!pictavo::image::CheckPictureHeader(pictavo::path::ToNative(info->szPreviewPath), header, why))
      WriteLog("Menu template %s: its preview cannot be read: %s", info->szXMLPath, why.c_str());
    else if (header.width > kMostPreviewSide || header.height > kMostPreviewSide)
      WriteLog("Menu template %s: its preview of %d x %d pixels is too large to show", info->szXMLPath,
               header.width, header.height);
    else
      info->pPreviewImage->Load(info->szPreviewPath, CXIMAGE_FORMAT_UNKNOWN);

    DVDMenuTemplateInfo* pInfo = info.release();
    g_menuTemplates.Add(pInfo);
    const int nRow = pPage->AddTemplateRow(pInfo->szName);
    if (nRow >= 0) pPage->SetTemplateRowData(nRow, pInfo);

    const CString& strProjectTemplate = pPage->GetProject()->GetMenuTemplateName();
    if (pictavo::unicode::EqualsNoCase(strFileName.View(), strProjectTemplate.View())) {
      strBaseFolder = CString(path::WithoutTrailingSeparator(strFolder.View()));
      nCurrentRow = nRow;
    }
    if (nDefaultRow == -1 && pictavo::unicode::EqualsNoCase(strFileName.View(), kDefaultMenuTemplateName))
      nDefaultRow = nRow;
  }
  return TRUE;
}
