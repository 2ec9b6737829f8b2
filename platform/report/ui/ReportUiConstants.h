/*
 * Holds the object-name strings of the preview, the preparation dialog and the designer. Each is
 * an inline constexpr char array, so every file that includes this header shares one definition
 * and no source file is needed. The value, not the variable name, is what code looks up at run
 * time, and each value is prefixed by the part that owns it.
 */
#pragma once

// Stable ids of the preview's and the designer's actions and parts: their object names, by
// which tests and stored shortcuts find them.

namespace Rpt::Constants {

// preview
inline constexpr char PreviewPrint[] = "Rpt.Preview.Print";
// One export id for each of the four PreviewWindow::ExportFormat values, in the same order.
inline constexpr char PreviewExportPdf[] = "Rpt.Preview.ExportPdf";
inline constexpr char PreviewExportHtml[] = "Rpt.Preview.ExportHtml";
inline constexpr char PreviewExportOdt[] = "Rpt.Preview.ExportOdt";
inline constexpr char PreviewExportText[] = "Rpt.Preview.ExportText";
inline constexpr char PreviewPageSetup[] = "Rpt.Preview.PageSetup";
inline constexpr char PreviewZoomIn[] = "Rpt.Preview.ZoomIn";
inline constexpr char PreviewZoomOut[] = "Rpt.Preview.ZoomOut";
inline constexpr char PreviewFirstPage[] = "Rpt.Preview.FirstPage";
inline constexpr char PreviewPreviousPage[] = "Rpt.Preview.PreviousPage";
inline constexpr char PreviewNextPage[] = "Rpt.Preview.NextPage";
inline constexpr char PreviewLastPage[] = "Rpt.Preview.LastPage";
inline constexpr char PreviewFind[] = "Rpt.Preview.Find";
inline constexpr char PreviewFindNext[] = "Rpt.Preview.FindNext";
inline constexpr char PreviewEdit[] = "Rpt.Preview.Edit";
inline constexpr char PreviewClose[] = "Rpt.Preview.Close";

// These name the preview's toolbar widgets rather than actions: the zoom combo box, the page spin
// box, the find line edit and the find status label.
inline constexpr char PreviewZoomBox[] = "Rpt.Preview.ZoomBox";
inline constexpr char PreviewPageBox[] = "Rpt.Preview.PageBox";
inline constexpr char PreviewFindBox[] = "Rpt.Preview.FindBox";
inline constexpr char PreviewFindStatus[] = "Rpt.Preview.FindStatus";

// preparation
inline constexpr char PreparationDialog[] = "Rpt.PreparationDialog";
// The command that stops a running preparation; the preview then keeps its old pages.
inline constexpr char PreparationInterrupt[] = "Rpt.Preparation.Interrupt";

// designer
inline constexpr char DesignerSave[] = "Rpt.Designer.Save";
inline constexpr char DesignerSaveAs[] = "Rpt.Designer.SaveAs";
inline constexpr char DesignerClose[] = "Rpt.Designer.Close";
inline constexpr char DesignerCheck[] = "Rpt.Designer.Check";
inline constexpr char DesignerRefresh[] = "Rpt.Designer.Refresh";
inline constexpr char DesignerShowPreview[] = "Rpt.Designer.ShowPreview";

// Two preview ids sit among the designer ids below, so the prefix of the value, not the heading,
// tells which window owns an id.
inline constexpr char DesignerRecentMenu[] = "Rpt.Designer.RecentMenu";
inline constexpr char DesignerOpenMenu[] = "Rpt.Designer.OpenMenu";
// The status line under the preview's pages, and the «Открыть папку» link it shows after an
// export.
inline constexpr char PreviewStatusLine[] = "Rpt.Preview.StatusLine";
inline constexpr char PreviewOpenFolder[] = "Rpt.Preview.OpenFolder";
inline constexpr char DesignerStatus[] = "Rpt.Designer.Status";
inline constexpr char DesignerDescription[] = "Rpt.Designer.Description";
inline constexpr char DesignerTabs[] = "Rpt.Designer.Tabs";
inline constexpr char DesignerUndo[] = "Rpt.Designer.Undo";
inline constexpr char DesignerRedo[] = "Rpt.Designer.Redo";
inline constexpr char DesignerPageSetup[] = "Rpt.Designer.PageSetup";
// Text format toggles, then the four paragraph alignments, then the table commands; each is looked
// up by this exact value.
inline constexpr char DesignerBold[] = "Rpt.Designer.Bold";
inline constexpr char DesignerItalic[] = "Rpt.Designer.Italic";
inline constexpr char DesignerUnderline[] = "Rpt.Designer.Underline";
inline constexpr char DesignerAlignLeft[] = "Rpt.Designer.AlignLeft";
inline constexpr char DesignerAlignCenter[] = "Rpt.Designer.AlignCenter";
inline constexpr char DesignerAlignRight[] = "Rpt.Designer.AlignRight";
inline constexpr char DesignerAlignJustify[] = "Rpt.Designer.AlignJustify";
inline constexpr char DesignerInsertTable[] = "Rpt.Designer.InsertTable";
inline constexpr char DesignerAddRow[] = "Rpt.Designer.AddRow";
inline constexpr char DesignerRemoveRow[] = "Rpt.Designer.RemoveRow";
inline constexpr char DesignerAddColumn[] = "Rpt.Designer.AddColumn";
inline constexpr char DesignerRemoveColumn[] = "Rpt.Designer.RemoveColumn";

} // namespace Rpt::Constants
