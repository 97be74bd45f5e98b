#pragma once
// The Open window's small modal dialogs: NewFavorites and EditFavorites over the favourites
// folders, and the TradeStation version dialog TSOption.
#include "platform/window.h"
#include "selection/favourites.h"

namespace vantaro {

// "Add New Favorites Folder": true when a folder was added (and selected in `folders`).
bool ShowNewFavorites(FavoritesFolders& folders, bool tourActive, Form* owner);
// "Rename a Favorite Folder": true when the selected folder took a new name.
bool ShowEditFavorites(FavoritesFolders& folders, bool tourActive, Form* owner);
// "Set Trade Station Version": 35 or 40 on OK, 0 on Cancel or Escape. `selected` is the
// option to select when it opens (0 version 3, 1 version 4).
int ShowTSOptionWindow(int selected, Form* owner);

}  // namespace vantaro
