/*
 * Fills WorkPool with a new starting population, food and walls, taken from DefaultPool and
 * steered by a seed number and options. BuildStartupPool copies the default pool whole, resizes
 * its nektoid and food arrays, sets up the leads, seeds the random source and then runs the
 * nektoid, food and wall steps in that order. Nektoids and food draw from one random stream, so an
 * added, dropped or reordered draw can change whatever is placed after it. Positions are first
 * found in a local box and then shifted to one of eight group centres, which coincide unless the
 * pool is split.
 */
#include "model/startuppool.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "model/numbers.h"
#include "model/placement.h"

namespace vmfm {

namespace {

constexpr double kTwoPi = 6.28318530717959;
constexpr double kFourPi = 12.5663706143592;
constexpr int kGroups = 8;

// Positions are calculated in double and narrowed to float here. Merging or moving these calls can
// change the last bits of a position.
float F(double v) {
    return StoreF32(v);
}

// The next group of eight, except where four consecutive items share one.
int NextGroup(int group, bool peripheral, int index) {
    // Four consecutive indices cover the four sides of the border, so a group gets a point on each
    // side before the next group's turn.
    if (peripheral && index % 4 != 0) return group;
    // The callers start at group 0 and step before use, so without the peripheral rule the first
    // item lands in group 1.
    return (group + 1) % kGroups;
}

// A point on the local box's border: side index mod 4 (top, left, bottom, right), at the
// fraction q along it.
void PointOnBorder(const StartupLayout& box, int index, double q, float& x, float& y) {
    switch (index % 4) {
        case 0:
            x = F(box.lminX + (static_cast<double>(box.lmaxX) - box.lminX) * q);
            y = box.lmaxY;
            break;
        case 1:
            x = box.lminX;
            y = F(box.lminY + (static_cast<double>(box.lmaxY) - box.lminY) * q);
            break;
        case 2:
            // The bottom and right sides run from their maximum end down as q grows, whereas the
            // top and left sides run up from their minimum end.
            x = F(box.lmaxX - (static_cast<double>(box.lmaxX) - box.lminX) * q);
            y = box.lminY;
            break;
        default:
            x = box.lmaxX;
            y = F(box.lmaxY - (static_cast<double>(box.lmaxY) - box.lminY) * q);
            break;
    }
}

// Fills the places from counts.leads up to counts.nektoids; the leads in front are left alone. The
// array must already have its full size, because nek is a reference into it.
void PlaceTemplateNektoids(AppState& state, RandomSource& random, const StartupOptions& options,
                           const StartupCounts& counts, const StartupLayout& box) {
    const PoolRecord& source = state.DefaultPool;
    PoolRecord& pool = state.WorkPool;
    const int templates = source.nekCount;
    const StartupTemplates list = StartupTemplateList(options.seedNumber, templates);
    const int n = counts.nektoids;
    const int leads = counts.leads;
    const double span = n - leads;
    const double rootN = std::sqrt(static_cast<double>(n));
    // Shrinks as the pool grows: 240 nektoids give about 8.58.
    const double pullIn = 2000.0 / n + 0.25;

    int group = 0;
    int position = 0;
    for (int i = leads; i < n; ++i) {
        NektoidRecord& nek = pool.neks[static_cast<std::size_t>(i)];
        group = NextGroup(group, options.nekPlace == startup::kNekPeripheral, i);

        if (options.poolType == startup::kChaotic) {
            // u < 1, but u * G can still round up to G.
            const int j = std::min(static_cast<int>(std::floor(random.next() * templates)), templates - 1);
            nek = source.neks[static_cast<std::size_t>(j)];
            ResetNektoid(state, i, 0.0f, 50.0f, false);
            if (j == 0) nek.energy = 100.0f;
        } else {
            const int j = list.t[static_cast<std::size_t>(position)];
            nek = source.neks[static_cast<std::size_t>(j)];
            ResetNektoid(state, i, 0.0f, 50.0f, false);
            if (j == 0) {
                // Copies of template 0 get staggered ages of 0, 10000, 20000 and 30000 by index.
                // Age and energy are set after the reset so that these values are the ones that
                // remain.
                nek.age = (i % 4) * 10000;
                nek.energy = 250.0f;
            }
            // An empty list has count 0, so position falls back to 0 each time and template 0
            // serves for every nektoid.
            if (++position >= list.count) position = 0;
        }

        float x = 0;
        float y = 0;
        // The radius grows with the square root of the count, about 975 for 120 nektoids. For seed
        // number 0 with 12 nektoids, 2 of them leads, span is 10 and the integer division gives
        // offsets 0 and 1 the angle 0, and offsets 2 and 3 the angle 72 degrees.
        if (options.nekPlace == startup::kCentralRing) {
            // Seed number 0 puts the nektoids in pairs, two on each angle.
            const double a = options.seedNumber != 0 ? (i - leads) * kTwoPi / span
                                                     : 2.0 * (((i - leads) / 2) * kTwoPi / span);
            x = F(std::cos(a) * 89.0 * rootN);
            y = F(std::sin(a) * 89.0 * rootN);
        } else if (options.nekPlace == startup::kNekPeripheral) {
            PointOnBorder(box, i, (i - leads) / span, x, y);
            // Pulls the border point inwards: with 240 nektoids and a range of 8000, 4000 becomes
            // about 3596. The range is a divisor here, which is why StartupPoolRefusal insists
            // that it is above 0.
            x = F((box.rangeX - pullIn) * x * 0.9 / box.rangeX);
            y = F((box.rangeY - pullIn) * y * 0.9 / box.rangeY);
        } else {
            // Takes three draws in the order radius, angle, heading. An evenly drawn radius crowds
            // the nektoids towards the centre, as the inner rings have less area.
            const double r = random.next() * 80.0 * rootN;
            const double a = random.next() * kTwoPi;
            x = F(std::cos(a) * r);
            y = F(std::sin(a) * r);
            nek.heading = F(random.next() * 360.0);
        }
        const auto g = static_cast<std::size_t>(group);
        MoveNektoid(state, i, F(static_cast<double>(x) + box.cx[g]), F(static_cast<double>(y) + box.cy[g]),
                    false);

        // Comes after the template branches on purpose, so that it overrides the 50, 100 or 250
        // energy given there.
        if (options.seedNumber == 0 && i % 2 == 0) nek.energy = 7000.0f;
    }
}

// Copies the default pool's food bits in turn and gives each a new position. At least one template
// and a count above 0 are needed, since 1 / count and log(count) are taken.
void PlaceFood(AppState& state, RandomSource& random, const StartupOptions& options,
               const StartupCounts& counts, const StartupLayout& box) {
    const PoolRecord& source = state.DefaultPool;
    PoolRecord& pool = state.WorkPool;
    const int count = counts.food;
    const int templates = source.foodCount;
    const float invF = F(1.0 / count);
    const float lnF = F(std::log(static_cast<double>(count)));

    int group = 0;
    int h = 0;
    int ring = 0;
    for (int f = 0; f < count; ++f) {
        group = NextGroup(group, options.foodPlace == startup::kFoodPeripheral, f);
        FoodBit& bit = pool.food[static_cast<std::size_t>(f)];
        bit = source.food[static_cast<std::size_t>(h)];

        float x = 0;
        float y = 0;
        switch (options.foodPlace) {
            case startup::kGathered: {
                const double u1 = random.next();
                const double u2 = random.next();
                // The product of two draws is small more often than large, which packs the food
                // near the centre. With 200 bits the radius stays within about 106.
                const double r = u1 * u2 * 20.0 * lnF;
                const double a = random.next() * kTwoPi;
                x = F(std::cos(a) * r);
                y = F(std::sin(a) * r);
                break;
            }
            case startup::kCentrallyScattered: {
                const double r = random.next() * 150.0 * lnF;
                const double a = random.next() * kTwoPi;
                x = F(std::cos(a) * r);
                y = F(std::sin(a) * r);
                break;
            }
            // No random draw is used. With 200 bits ring runs from 1 to 28 and then drops to 0, as
            // 29 exceeds 28.57, so the radius climbs from 515 to 920 and falls back to 500.
            case startup::kSpiral: {
                // Two turns over all the food; the radius climbs and falls back about every
                // seventh of it.
                if (++ring > count / 7.0) ring = 0;
                const double b = f * static_cast<double>(invF) * kFourPi;
                const double r = static_cast<double>(invF) * 3000.0 * ring + 500.0;
                x = F(std::cos(b) * r);
                y = F(std::sin(b) * r);
                break;
            }
            case startup::kFoodPeripheral:
                PointOnBorder(box, f, static_cast<double>(f) / count, x, y);
                // Draws the border in to 70 percent, so 4000 becomes 2800.
                x = F(0.7 * x);
                y = F(0.7 * y);
                break;
            // Even distribution, and also the branch for any code not listed above. The first draw
            // gives x and the second y.
            default: {
                const double u1 = random.next();
                const double u2 = random.next();
                x = F(box.lminX + (static_cast<double>(box.lmaxX) - box.lminX) * u1);
                y = F(box.lminY + (static_cast<double>(box.lmaxY) - box.lminY) * u2);
                x = F(0.95 * x);
                y = F(0.95 * y);
                break;
            }
        }
        // Shrinks the layout before the group centre is added, so the groups keep their distance
        // from each other. A spiral radius of 920 becomes 36.8.
        if (options.seedNumber == 0 && options.foodPlace != startup::kEvenlyDistributed) {
            x = F(x / 25.0);
            y = F(y / 25.0);
        }
        const auto g = static_cast<std::size_t>(group);
        bit.x = F(static_cast<double>(x) + box.cx[g]);
        bit.y = F(static_cast<double>(y) + box.cy[g]);
        if (++h >= templates) h = 0;
    }
}

// Works in three steps that build on each other: split walls, then a choice of orientation, then
// the mirroring. With default walls only the first can apply, and without a split the walls copied
// from the default pool are the starting point.
void PlaceWalls(PoolRecord& pool, const StartupOptions& options, const StartupLayout& box) {
    std::array<GreatWall, 2>& walls = pool.trailer.walls;
    if (options.splitPool) {
        // Between the left group and the centre, and between the bottom group and the centre.
        walls[0].minX = static_cast<double>(box.lmaxX) + box.cx[6] - 30.0;
        // Both split walls are 60 thick. In a pool from -4000 to 4000 this one spans x -830 to
        // -770 and y -1600 to 1600.
        walls[0].maxX = static_cast<double>(box.lmaxX) + box.cx[6] + 30.0;
        walls[0].minY = static_cast<double>(box.lminY) + box.cy[6];
        walls[0].maxY = static_cast<double>(box.lmaxY) + box.cy[6];
        walls[1].minX = static_cast<double>(box.lminX) + box.cx[4];
        walls[1].maxX = static_cast<double>(box.lmaxX) + box.cx[4];
        walls[1].minY = static_cast<double>(box.lmaxY) + box.cy[4] - 30.0;
        walls[1].maxY = static_cast<double>(box.lmaxY) + box.cy[4] + 30.0;
    }
    if (options.wallPlace == startup::kDoubleVertical) {
        // The wall is copied before its original is overwritten, as the new bounds are read from
        // the copy. Negation swaps the ends, so each minimum comes from a maximum: -830 to -770
        // becomes 770 to 830.
        walls[1] = walls[0];
        walls[0].minX = -walls[1].maxX;
        walls[0].maxX = -walls[1].minX;
    } else if (options.wallPlace == startup::kDoubleHorizontal) {
        walls[0] = walls[1];
        walls[0].maxY = -walls[1].minY;
        walls[0].minY = -walls[1].maxY;
    }
    if (options.wallPlace != startup::kDefaultWalls) {
        // The second wall mirrors the first through the origin.
        walls[1].minX = -walls[0].maxX;
        walls[1].maxX = -walls[0].minX;
        walls[1].minY = -walls[0].maxY;
        walls[1].maxY = -walls[0].minY;
    }
}

}  // namespace

// Seed number 57 with 20 templates gives 57 % 20 = 17 first and leaves 2. The next entry is (2 + 1
// + 17) % 20 = 0 and nothing is left, so the list is 17, 0. A negative seed number gives the same
// list as its positive twin.
StartupTemplates StartupTemplateList(std::int32_t seedNumber, int templateCount) {
    StartupTemplates list;
    // Widened before taking the absolute value, because the most negative 32-bit number has none
    // in 32 bits.
    long long s = std::llabs(static_cast<long long>(seedNumber));
    int previous = 0;
    while (list.count < kMaxStartupTemplates && s > 0 && templateCount > list.count) {
        const int k = list.count;
        const long long radix = templateCount - k;
        // From the second entry on, digit + k lies between 1 and templateCount - 1, so an entry
        // never equals the one just before it. An earlier one can recur.
        const int t = static_cast<int>(((s % radix) + k + previous) % templateCount);
        list.t[static_cast<std::size_t>(k)] = t;
        previous = t;
        s /= radix;
        ++list.count;
    }
    return list;
}

// The adjustments apply in a fixed order: peripheral doubling, rounding for a split, then the
// extras. An ordered, peripheral, split pool with seed number 5 goes from 120 to 240 to 256
// nektoids, and to 512 with extra ones. The number of leads is never scaled.
StartupCounts StartupPoolCounts(const StartupOptions& options) {
    StartupCounts c;
    c.leads = options.seedNumber < 1 ? 2 : 0;
    switch (options.poolType) {
        case startup::kTest:
            c.food = 20;
            c.nektoids = c.leads + 12;
            break;
        case startup::kOrdered:
        case startup::kChaotic:
            c.food = 200;
            // The 12 for seed number 0 include the 2 leads; in the other cases the leads come on
            // top.
            c.nektoids = options.seedNumber == 0 ? 12 : c.leads + 120;
            break;
        default:
            c.food = 200;
            c.nektoids = c.leads + 200;
            break;
    }
    if (options.nekPlace == startup::kNekPeripheral) c.nektoids *= 2;
    if (options.splitPool) {
        // Rounds down to a multiple of 8 and adds two per group, so 200 food bits become 216.
        c.food = (c.food / 8 + 2) * 8;
        c.nektoids = (c.nektoids / 8 + 2) * 8;
    }
    if (options.extraFood) c.food *= 2;
    if (options.extraNektoids) c.nektoids *= 2;
    return c;
}

StartupLayout StartupPoolLayout(const PoolRecord& pool, bool splitPool) {
    const double minX = pool.trailer.minX, minY = pool.trailer.minY;
    const double maxX = pool.trailer.maxX, maxY = pool.trailer.maxY;
    StartupLayout box;
    // Gives all eight groups the pool's centre. A split overwrites only the coordinates that
    // differ, so groups 0 and 4 keep this x and groups 2 and 6 this y.
    box.cx.fill(F((maxX + minX) / 2.0));
    box.cy.fill(F((maxY + minY) / 2.0));
    box.lminX = pool.trailer.minX;
    box.lmaxX = pool.trailer.maxX;
    box.lminY = pool.trailer.minY;
    box.lmaxY = pool.trailer.maxY;
    if (splitPool) {
        // Eight groups around the centre, clockwise from the top, and a local box of
        // two fifths of the pool.
        const float top = F((4.0 * maxY + minY) / 5.0);
        // For bounds of -4000 and 4000 the outer centres lie at -2400 and 2400, and the local box
        // runs from -1600 to 1600.
        const float right = F((4.0 * maxX + minX) / 5.0);
        const float bottom = F((4.0 * minY + maxY) / 5.0);
        const float left = F((4.0 * minX + maxX) / 5.0);
        box.cy[0] = box.cy[1] = box.cy[7] = top;
        box.cx[1] = box.cx[2] = box.cx[3] = right;
        box.cy[3] = box.cy[4] = box.cy[5] = bottom;
        box.cx[5] = box.cx[6] = box.cx[7] = left;
        box.lminX = F((3.0 * maxX + 5.0 * minX) / 5.0);
        box.lmaxX = F((5.0 * maxX + 3.0 * minX) / 5.0);
        box.lminY = F((3.0 * maxY + 5.0 * minY) / 5.0);
        box.lmaxY = F((5.0 * maxY + 3.0 * minY) / 5.0);
    }
    box.rangeX = F(std::fabs(static_cast<double>(box.lmaxX) - box.lminX));
    box.rangeY = F(std::fabs(static_cast<double>(box.lmaxY) - box.lminY));
    return box;
}

std::string StartupPoolRefusal(const PoolRecord& defaultPool, std::int32_t seedNumber) {
    if (seedNumber == std::numeric_limits<std::int32_t>::min()) {
        return "Seed number " + IntegerText(seedNumber) +
               " cannot be used.  Please choose a seed number from -2147483647 to 2147483647.";
    }
    // The array sizes are checked as well as the counts, because the placement steps index the
    // arrays by the counts.
    const bool enoughNektoids = defaultPool.nekCount >= kMaxStartupTemplates &&
                                defaultPool.neks.size() >= static_cast<std::size_t>(defaultPool.nekCount);
    const bool enoughFood = defaultPool.foodCount >= 1 &&
                            defaultPool.food.size() >= static_cast<std::size_t>(defaultPool.foodCount);
    bool extent = true;
    // The split option is not known here, so both layouts have to be usable.
    for (bool split : {false, true}) {
        const StartupLayout box = StartupPoolLayout(defaultPool, split);
        extent = extent && std::isfinite(box.rangeX) && std::isfinite(box.rangeY) && box.rangeX > 0 &&
                 box.rangeY > 0;
    }
    if (!enoughNektoids || !enoughFood || !extent)
        return "The default pool cannot be used to generate a startup pool.";
    return {};
}

void BuildStartupPool(AppState& state, RandomSource& random, const StartupOptions& options) {
    const PoolRecord& source = state.DefaultPool;
    PoolRecord& pool = state.WorkPool;
    // Copying everything first carries over the header and the trailer with its bounds and walls,
    // which the layout and PlaceWalls then read.
    pool = source;
    const StartupLayout box = StartupPoolLayout(pool, options.splitPool);
    const StartupCounts counts = StartupPoolCounts(options);

    pool.nekCount = counts.nektoids;
    // Sized in full before anything is placed, so references into the arrays stay valid during the
    // loops.
    pool.neks.assign(static_cast<std::size_t>(counts.nektoids), NektoidRecord{});
    pool.foodCount = counts.food;
    pool.food.assign(static_cast<std::size_t>(counts.food), FoodBit{});

    // Lead nektoids stay at the origin where the reset leaves them.
    for (int i = 0; i < counts.leads; ++i) {
        pool.neks[static_cast<std::size_t>(i)] = source.neks[0];
        ResetNektoid(state, i, 0.0f, 50.0f, false);
    }
    if (counts.leads > 0) {
        NektoidRecord& lead = pool.neks[0];
        // Only the first lead gets this energy; the second keeps what the reset gave it.
        lead.energy = 5000.0f;
        if (options.seedNumber == 0) {
            lead.energy = 20777.0f;
            lead.age = 30000;
        }
    }

    // Must come before the placement steps. Seed numbers 5 and -5 start the same stream, but the
    // pools differ because -5 adds two leads.
    random.seed(std::fabs(static_cast<double>(options.seedNumber)));
    PlaceTemplateNektoids(state, random, options, counts, box);
    PlaceFood(state, random, options, counts, box);
    PlaceWalls(pool, options, box);

    // Acts as a lower bound: a larger value from the default pool is kept.
    if (options.seedNumber == 0 && pool.trailer.reservedB < 150000.0f) pool.trailer.reservedB = 150000.0f;
}

}  // namespace vmfm
