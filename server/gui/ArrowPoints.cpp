// A line arrow is a single head on a shaft; a page arrow has a second head.
#include "ArrowPoints.h"

const BPoint g_UpLinePoints[g_LinePointCount] = {{8, 2},  {14, 12}, {10, 12}, {10, 26},
                                                 {6, 26}, {6, 12},  {2, 12}};
const BPoint g_DownLinePoints[g_LinePointCount] = {{8, 26}, {14, 16}, {10, 16}, {10, 2},
                                                   {6, 2},  {6, 16},  {2, 16}};
const BPoint g_UpPagePoints[g_PagePointCount] = {{8, 2},   {13, 12}, {10, 12}, {14, 20},
                                                 {10, 20}, {10, 26}, {6, 26},  {6, 20},
                                                 {2, 20},  {6, 12},  {3, 12}};
const BPoint g_DownPagePoints[g_PagePointCount] = {{8, 26}, {13, 16}, {10, 16}, {14, 8},
                                                   {10, 8}, {10, 2},  {6, 2},   {6, 8},
                                                   {2, 8},  {6, 16},  {3, 16}};
