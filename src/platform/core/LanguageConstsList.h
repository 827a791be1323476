// Every library text key with its English default, as one X-macro list: X(Key, "English text").
// The component, its typed accessors and its name table are all generated from this list, so a key
// exists exactly once. Order: the ungrouped keys first, then each group (prefix + member) in turn;
// translations and streaming rely on the names only, never on the order.
#pragma once

// Texts holding %d / %s are format strings for the code that shows them. The two texts that hold a
// lone "%" (the wildcard hint and "% normal size") are shown as they stand, never formatted.
#define OX_ORVEX_LANGUAGE_CONSTS(X)                                                              \
  X(Language, "English")                                                                         \
  X(ClearSelectedCells, "Clear selected cells?")                                                 \
  X(InvalidTextFormat, "Invalid text format")                                                    \
  X(InvalidVCLDBIFFormat, "Invalid VCLDBIF format")                                              \
  X(ErrorDuringInsertValue, "Error during insert value:")                                        \
  X(IgnoreError, "Ignore error?")                                                                \
  X(TabularInformation, "Tabular information")                                                   \
  X(PageOfPages, "Page %d of %d")                                                                \
  X(Preview, "Preview")                                                                          \
  X(FieldNameNotFound, "Field name '%s' not found")                                              \
  X(FindDialogStringNotFoundMessage, "String \"%s\" not found.")                                 \
  X(VisibleColumns, "Visible columns")                                                           \
  X(Cut, "Cut")                                                                                  \
  X(Copy, "Copy")                                                                                \
  X(Paste, "Paste")                                                                              \
  X(Delete, "Delete")                                                                            \
  X(SelectAll, "Select All")                                                                     \
  X(GroupingPanelText, "Drag a column header here to group by that column")                     \
  X(NoDataOx, "<No Records>")                                                                    \
  X(QuoteIsAbsentOx, "Quote is absent: ")                                                        \
  X(LeftBracketExpectedOx, "'(' expected: ")                                                     \
  X(RightBracketExpectedOx, "')' expected: ")                                                    \
  X(ErrorInExpressionOx, "Error in expression: ")                                                \
  X(UnexpectedExpressionBeforeNullOx, "Unexpected expression before Null: ")                     \
  X(UnexpectedExpressionAfterOperatorOx, "Unexpected expression after operator: ")               \
  X(IncorrectExpressionOx, "Incorrect expression: ")                                             \
  X(UnexpectedANDorOROx, "Unexpected AND or OR: ")                                               \
  X(CellCountOx, "Cell Count")                                                                   \
  X(FirstRecordOx, "First record")                                                               \
  X(PriorRecordOx, "Prior record")                                                               \
  X(NextRecordOx, "Next record")                                                                 \
  X(LastRecordOx, "Last record")                                                                 \
  X(InsertRecordOx, "Insert record")                                                             \
  X(DeleteRecordOx, "Delete record")                                                             \
  X(EditRecordOx, "Edit record")                                                                 \
  X(PostEditOx, "Post edit")                                                                     \
  X(CancelEditOx, "Cancel edit")                                                                 \
  X(ConfirmCaptionOx, "Confirm")                                                                 \
  X(RefreshRecordOx, "Refresh data")                                                             \
  X(DeleteMultipleRecordsQuestionOx, "Delete %d selected records?")                              \
  X(DeleteAllRecordsQuestionOx, "Delete All records?")                                           \
  X(DeleteRecordQuestionOx, "Delete record?")                                                    \
  X(DuplicateVarNameOx, "A Variable named '%s' already exists in the Collection")                \
  X(SearchPanelEditorPromptText, "Search...")                                                    \
  X(UnsupportedFieldTypeOx, "Unsupported field type (%s) in field %s")                           \
  X(SearchPanelApplyFilterOx, "Show records where the text is found")                            \
  X(SearchPanelCancelFilterOx, "Cancel filter and clear the search text")                        \
  X(SearchPanelFindNextOx, "Find next")                                                          \
  X(SearchPanelFindPrevOx, "Find prev")                                                          \
  X(SearchPanelOptionsOx, "Show find options")                                                   \
  X(SortingByThisColumnIsNotPossibleOx, "Sorting by this column is not possible")                \
  X(GroupingByThisColumnIsNotPossibleOx, "Grouping by this column is not possible")              \
  X(FindItemNameAllOx, "<All>")                                                                  \
  X(ElapsedTimeOx, "Elapsed time")                                                               \
  X(PivotDataBuildingInProgressOx, "Pivot data building is in progress...")                      \
  X(PressESCToCancelOx, "Press ESC to cancel")                                                   \
  X(GrandTotalOx, "Grand Total")                                                                 \
  X(TotalOx, "Total")                                                                            \
  X(PivotValueFieldDisplayNameOx, "(Value)")                                                     \
  X(PivotRowsOx, "Rows")                                                                         \
  X(PivotColumnsOx, "Columns")                                                                   \
  X(PivotValuesOx, "Values")                                                                     \
  X(PivotDataIsNotLoadedOx, "<Data is not loaded>")                                              \
  X(PivotSliceNonDisplayNameOx, "Non")                                                           \
  X(PivotSliceYearDisplayNameOx, "Year")                                                         \
  X(PivotSliceQuarterDisplayNameOx, "Quarter")                                                   \
  X(PivotSliceMonthDisplayNameOx, "Month")                                                       \
  X(PivotSliceWeekDisplayNameOx, "Week")                                                         \
  X(PivotSliceDayDisplayNameOx, "Day")                                                           \
  X(PivotSliceHourDisplayNameOx, "Hour")                                                         \
  X(PivotSliceMinDisplayNameOx, "Min")                                                           \
  X(PivotSliceSecDisplayNameOx, "Sec")                                                           \
  X(PivotSliceMSecDisplayNameOx, "MSec")                                                         \
  X(PivotSumFunctionNon, "None")                                                                 \
  X(PivotSumFunctionSum, "Sum")                                                                  \
  X(PivotSumFunctionCount, "Count")                                                              \
  X(PivotSumFunctiontAvg, "Avg")                                                                 \
  X(PivotSumFunctionMax, "Max")                                                                  \
  X(PivotSumFunctionMin, "Min")                                                                  \
  X(PivotSumFunctionCountDistinct, "Count Distinct")                                             \
  X(PivotSumFunctionProduct, "Product")                                                          \
  X(PivotSumFunctionStDev, "StDev")                                                              \
  X(PivotSumFunctionStDevp, "StDevp")                                                            \
  X(PivotSumFunctionVar, "Var")                                                                  \
  X(PivotSumFunctionVarp, "Varp")                                                                \
  X(PivotSumFunctionCustom, "Custom")                                                            \
  X(PlannerResourceUnassignedOx, "Unassigned")                                                   \
  X(PlannerNextEventOx, "Next event")                                                            \
  X(PlannerPriorEventOx, "Prior event")                                                          \
  X(PlannerDeletePlanItemOx, "Delete Event?")                                                    \
  X(PlannerPeriodFromOx, "From")                                                                 \
  X(PlannerPeriodToOx, "To")                                                                     \
  X(PlannerWeekTextOx, "WEEK")                                                                   \
  X(PlannerEndTimeBeforeStartTimeOx, "The EndTime is before the StartTime")                      \
  X(OKButtonOx, "OK")                                                                            \
  X(CancelButtonOx, "Cancel")                                                                    \
  X(GridLoadingModeTextOx, "Loading...")                                                         \
  X(SearchScopeOx, "Search Scope")                                                               \
  X(CurrentColumnOx, "Current Column")                                                           \
  X(TheEntireGridOx, "The entire Grid")                                                          \
  X(CaseSensitiveOx, "Case sensitive")                                                           \
  X(WholeWordsOx, "Whole words")                                                                 \
  X(BeginsWithOx, "Begins with")                                                                 \
  X(CloseInBracketsOx, "(Close)")                                                                \
  X(LabelColumnOx, "Label Column")                                                               \
  X(DataColumnOx, "Data Column")                                                                 \
  X(TodayOx, "Today")                                                                            \
                                                                                                 \
  X(STFilterListItem_Empties, "(Empty)")                                                         \
  X(STFilterListItem_NotEmpties, "(Not empty)")                                                  \
  X(STFilterListItem_All, "(All)")                                                               \
  X(STFilterListItem_SelectAll, "(Select All)")                                                  \
  X(STFilterListItem_ClearFilter, "(Clear filter)")                                              \
  X(STFilterListItem_ClearFilterInColumn, "(Clear column filter)")                               \
  X(STFilterListItem_SortingByAscend, "(Order by ascending)")                                    \
  X(STFilterListItem_SortingByDescend, "(Order by descending)")                                  \
  X(STFilterListItem_ApplyFilter, "(Apply filter)")                                              \
  X(STFilterListItem_CustomFilter, "(Custom...)")                                                \
                                                                                                 \
  X(SimpFilter_equals, "equals")                                                                 \
  X(SimpFilter_does_not_equal, "does not equal")                                                 \
  X(SimpFilter_is_greate_than, "is greate than")                                                 \
  X(SimpFilter_is_greate_than_or_equall_to, "is greate than or equall to")                       \
  X(SimpFilter_is_less_than, "is less than")                                                     \
  X(SimpFilter_is_less_than_or_equall_to, "is less than or equall to")                           \
  X(SimpFilter_begins_with, "begins with")                                                       \
  X(SimpFilter_does_not_begin_with, "does not begin with")                                       \
  X(SimpFilter_ends_with, "ends with")                                                           \
  X(SimpFilter_does_not_end_with, "does not end with")                                           \
  X(SimpFilter_contains, "contains")                                                             \
  X(SimpFilter_does_not_contain, "does not contain")                                             \
  X(SimpFilter_like, "like")                                                                     \
  X(SimpFilter_not_like, "not like")                                                             \
  X(SimpFilter_in_list, "in list")                                                               \
  X(SimpFilter_not_in_list, "not in list")                                                       \
  X(SimpFilter_is_blank, "is blank")                                                             \
  X(SimpFilter_is_not_blank, "is not blank")                                                     \
                                                                                                 \
  X(GridSelectionInfo_Sum, "Sum")                                                                \
  X(GridSelectionInfo_Cnt, "Count")                                                              \
  X(GridSelectionInfo_Evg, "Average")                                                            \
  X(GridSelectionInfo_Min, "Min")                                                                \
  X(GridSelectionInfo_Max, "Max")                                                                \
                                                                                                 \
  X(PreviewForm_Caption, "Preview")                                                              \
  X(PreviewForm_Print_Hint, "Print")                                                             \
  X(PreviewForm_Print_Caption, "Print")                                                          \
  X(PreviewForm_PrinterSetupDialog_Hint, "Printer setup")                                        \
  X(PreviewForm_PrinterSetupDialog_Caption, "Printer setup")                                     \
  X(PreviewForm_Scale_Hint, "Scale")                                                             \
  X(PreviewForm_Scale_Caption, "Scale")                                                          \
  X(PreviewForm_PrevPage_Hint, "Previous page")                                                  \
  X(PreviewForm_PrevPage_Caption, "Previous")                                                    \
  X(PreviewForm_NextPage_Hint, "Next page")                                                      \
  X(PreviewForm_NextPage_Caption, "Next")                                                        \
  X(PreviewForm_Stop_Caption, "Stop")                                                            \
  X(PreviewForm_Close_Hint, "Close preview")                                                     \
  X(PreviewForm_Close_Caption, "Close")                                                          \
  X(PreviewForm_MenuPageWidth, "Page Width")                                                     \
  X(PreviewForm_MenuFullPage, "Whole Page")                                                      \
                                                                                                 \
  X(PrnDBGridOxSetupDialog_Caption, "Print Setup")                                               \
  X(PrnDBGridOxSetupDialog_Margins, "Margins")                                                   \
  X(PrnDBGridOxSetupDialog_Top, "Top")                                                           \
  X(PrnDBGridOxSetupDialog_Bottom, "Bottom")                                                     \
  X(PrnDBGridOxSetupDialog_Left, "Left")                                                         \
  X(PrnDBGridOxSetupDialog_Right, "Right")                                                       \
  X(PrnDBGridOxSetupDialog_StretchLongLines, "Stretch long lines")                               \
  X(PrnDBGridOxSetupDialog_PrinterSetup, "Printer Setup...")                                     \
  X(PrnDBGridOxSetupDialog_Colored, "Colored")                                                   \
  X(PrnDBGridOxSetupDialog_ScaleWholeGrid, "Scale whole grid")                                   \
  X(PrnDBGridOxSetupDialog_ChangeColumnWidths, "Change column widths")                           \
  X(PrnDBGridOxSetupDialog_FitWidthToPage, "Fit width to page")                                  \
  X(PrnDBGridOxSetupDialog_OptimalColWidths, "Optimal column widths")                            \
                                                                                                 \
  X(PlannerItemForm_Caption, "Planner Item")                                                     \
  X(PlannerItemForm_Item_Title, "Title:")                                                        \
  X(PlannerItemForm_Item_StartTime, "Start time:")                                               \
  X(PlannerItemForm_Item_EndTime, "End time:")                                                   \
  X(PlannerItemForm_AllDayCheck, "All day event")                                                \
  X(PlannerItemForm_Resource, "Resource:")                                                       \
                                                                                                 \
  X(PictureEditorDialog_Caption, "Picture Editor")                                               \
  X(PictureEditorDialog_Load, "Load...")                                                         \
  X(PictureEditorDialog_Save, "Save...")                                                         \
  X(PictureEditorDialog_Clear, "Clear")                                                          \
  X(PictureEditorDialog_Cut, "Cut")                                                              \
  X(PictureEditorDialog_Copy, "Copy")                                                            \
  X(PictureEditorDialog_Paste, "Paste")                                                          \
  X(PictureEditorDialog_ZoomIn, "Zoom In")                                                       \
  X(PictureEditorDialog_ZoomOut, "Zoom Out")                                                     \
  X(PictureEditorDialog_Reset, "Reset")                                                          \
                                                                                                 \
  X(EditPivotField_Caption, "Summary function")                                                  \
  X(EditPivotField_AggrFunc, "Summary function:")                                                \
  X(EditPivotField_DisplayFormat, "Display Format:")                                             \
                                                                                                 \
  X(DBGridOxSimpleFilterDialog_Caption, "Custom filter")                                         \
  X(DBGridOxSimpleFilterDialog_ShowRecordsWhere, "Show records where:")                          \
  X(DBGridOxSimpleFilterDialog_OneCharWildcardInfo, "Use \"_\" to represent any single character") \
  X(DBGridOxSimpleFilterDialog_SeveralCharsWildcardInfo,                                         \
    "Use \"%\" to represent any series of characters")                                           \
  X(DBGridOxSimpleFilterDialog_Or_Caption, "&Or")                                                \
  X(DBGridOxSimpleFilterDialog_And_Caption, "&And")                                              \
                                                                                                 \
  X(DBGridOxFindDlg_Caption, "Find text")                                                        \
  X(DBGridOxFindDlg_FindWhat, "Fi&nd What:")                                                     \
  X(DBGridOxFindDlg_FindIn, "Find &in:")                                                         \
  X(DBGridOxFindDlg_Match, "Matc&h:")                                                            \
  X(DBGridOxFindDlg_Search, "Sea&rch:")                                                          \
  X(DBGridOxFindDlg_FindInTree, "Find in Tree:")                                                 \
  X(DBGridOxFindDlg_FindNext, "&Find next")                                                      \
  X(DBGridOxFindDlg_Close, "Close")                                                              \
  X(DBGridOxFindDlg_FromAnyPart, "From any part of field")                                       \
  X(DBGridOxFindDlg_WholeField, "Whole field")                                                   \
  X(DBGridOxFindDlg_FromBeging, "From beging of field")                                          \
  X(DBGridOxFindDlg_Direction_Up, "Up")                                                          \
  X(DBGridOxFindDlg_Direction_Down, "Down")                                                      \
  X(DBGridOxFindDlg_Direction_All, "All")                                                        \
  X(DBGridOxFindDlg_MatchCase, "Match &Case")                                                    \
  X(DBGridOxFindDlg_MatchFormat, "Match F&ormat")                                                \
  X(DBGridOxFindDlg_TreeRange_InAllNodes, "In all nodes")                                        \
  X(DBGridOxFindDlg_TreeRange_InExpandedNodes, "In expanded nodes")                              \
  X(DBGridOxFindDlg_TreeRange_InCurrentLevel, "In current level")                                \
  X(DBGridOxFindDlg_TreeRange_InCurrentNode, "In current node")                                  \
                                                                                                 \
  X(PrintPageSetupDialog_Caption, "Page Setup")                                                  \
  X(PrintPageSetupDialog_Page, "Page")                                                           \
  X(PrintPageSetupDialog_Orientation, "Orientation")                                             \
  X(PrintPageSetupDialog_Scaling, "Scaling")                                                     \
  X(PrintPageSetupDialog_Portrait, "Portrait")                                                   \
  X(PrintPageSetupDialog_Landscape, "Landscape")                                                 \
  X(PrintPageSetupDialog_PrNormalSize, "% normal size")                                          \
  X(PrintPageSetupDialog_PageWideBy, "page(s) wide by")                                          \
  X(PrintPageSetupDialog_tall, "tall")                                                           \
  X(PrintPageSetupDialog_AdjustTo, "Adjust to:")                                                 \
  X(PrintPageSetupDialog_FitTo, "Fit to:")                                                       \
  X(PrintPageSetupDialog_Margins, "Margins")                                                     \
  X(PrintPageSetupDialog_Left, "Left")                                                           \
  X(PrintPageSetupDialog_Top, "Top")                                                             \
  X(PrintPageSetupDialog_Bottom, "Bottom")                                                       \
  X(PrintPageSetupDialog_Right, "Right")                                                         \
  X(PrintPageSetupDialog_Header, "Header")                                                       \
  X(PrintPageSetupDialog_Footer, "Footer")                                                       \
  X(PrintPageSetupDialog_HeaderFooter, "Header/Footer")                                          \
  X(PrintPageSetupDialog_ChangeFont, "Change Font...")                                           \
  X(PrintPageSetupDialog_FontAbr, "A")                                                           \
  X(PrintPageSetupDialog_InsertPageNo_Hint, "Insert Page Number")                                \
  X(PrintPageSetupDialog_InsertPageNo_Abr, "#")                                                  \
  X(PrintPageSetupDialog_InsertPages_Hint, "Insert Number of Pages")                             \
  X(PrintPageSetupDialog_InsertPages_Abr, "##")                                                  \
  X(PrintPageSetupDialog_InsertDate_Hint, "Insert Date")                                         \
  X(PrintPageSetupDialog_InsertDate_Abr, "D")                                                    \
  X(PrintPageSetupDialog_InsertShortDate_Hint, "Insert Short Date")                              \
  X(PrintPageSetupDialog_InsertShortDate_Abr, "SD")                                              \
  X(PrintPageSetupDialog_InsertLongDate_Hint, "Insert Long Date")                                \
  X(PrintPageSetupDialog_InsertLongDate_Abr, "LD")                                               \
  X(PrintPageSetupDialog_InsertTime_Hint, "Insert Time")                                         \
  X(PrintPageSetupDialog_InsertTime_Abr, "T")                                                    \
  X(PrintPageSetupDialog_PageHeader, "Page Header")                                              \
  X(PrintPageSetupDialog_PageFooter, "Page Footer")                                              \
  X(PrintPageSetupDialog_Center, "Center")                                                       \
                                                                                                 \
  X(Accessible_Required, "required")                                                             \
  X(Accessible_Footer, "Footer")                                                                 \
  X(Accessible_TableSummary, "%d rows, %d columns")                                              \
  X(Accessible_EditButton, "Button")                                                             \
                                                                                                 \
  X(MemoEditWin_Caption, "Memo")
