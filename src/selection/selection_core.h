#pragma once
// Everything the Open window uses of its window-free logic, in one include.
#include "selection/favourites.h"
#include "selection/folder_search.h"
#include "selection/grid_model.h"
#include "selection/grid_selection.h"
#include "selection/grid_sort.h"
#include "selection/list_files.h"
#include "selection/list_state.h"
#include "selection/load_request.h"
