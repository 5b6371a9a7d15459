#pragma once

#include <QImage>
#include <QVariant>
