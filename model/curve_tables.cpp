// The FCC propagation curves as constant data, and their working-order image.
//
// Each grid is written row by row in stored order: one line per distance,
// the 13 heights of HAAT13 left to right (30.48 ... 1524 m), dBu for 1 kW.
// The comment at the end of a row gives its number, its distance and where
// it comes from:
//   given          the FCC's value at the grid point, to one decimal;
//   reconstructed  derived by tools/reconstruct_curves.py from the given
//                  rows of the same grid and from LOWVHF_FM_F5050, which is
//                  given in full. These rows are approximations of the FCC
//                  curves, not readings of them; the ERP search never uses
//                  them.
// The rows are that script's output pasted unchanged; rerun it rather than
// editing values by hand.
#include "model/curve_tables.h"

namespace zamborix {

// LOWVHF_FM_F5050: distances of DIST25.
constexpr float LOWVHF_FM_F5050[F5050_SIZE] = {
     92.0f,  98.0f, 100.6f, 101.5f, 101.9f, 102.0f, 102.1f, 102.2f, 102.3f, 102.4f, 102.5f, 102.5f, 102.5f,  //  1   1.60934 km given
     79.7f,  85.9f,  91.0f,  93.4f,  94.6f,  95.0f,  95.6f,  95.9f,  96.0f,  96.1f,  96.3f,  96.5f,  96.5f,  //  2   3.21869 km given
     72.7f,  79.0f,  84.8f,  87.8f,  89.4f,  90.4f,  91.2f,  91.8f,  92.0f,  92.2f,  92.5f,  92.5f,  92.5f,  //  3   4.82803 km given
     67.8f,  73.8f,  80.0f,  83.3f,  85.4f,  86.8f,  87.7f,  88.3f,  88.9f,  89.2f,  89.9f,  90.1f,  90.2f,  //  4   6.43738 km given
     64.0f,  70.0f,  76.0f,  79.6f,  82.0f,  83.7f,  85.0f,  85.8f,  86.3f,  86.7f,  87.6f,  88.0f,  88.1f,  //  5   8.04672 km given
     52.0f,  58.0f,  64.0f,  67.6f,  70.0f,  72.0f,  73.9f,  75.4f,  76.7f,  77.9f,  80.2f,  81.3f,  81.9f,  //  6  16.09344 km given
     39.4f,  45.5f,  51.5f,  55.0f,  57.6f,  59.6f,  61.7f,  63.3f,  64.9f,  66.2f,  70.0f,  72.4f,  74.2f,  //  7  32.18688 km given
     31.0f,  37.0f,  43.0f,  46.7f,  49.0f,  51.0f,  53.2f,  55.1f,  57.0f,  58.5f,  62.6f,  65.0f,  66.5f,  //  8  48.28032 km given
     25.3f,  29.5f,  35.5f,  39.0f,  41.5f,  43.6f,  45.9f,  47.9f,  50.0f,  51.5f,  55.4f,  57.8f,  59.6f,  //  9  64.37376 km given
     20.3f,  23.5f,  28.8f,  32.0f,  34.4f,  36.7f,  39.1f,  41.5f,  43.5f,  45.0f,  48.9f,  51.2f,  53.0f,  // 10  80.46720 km given
     16.2f,  18.1f,  22.0f,  25.3f,  27.7f,  29.9f,  32.0f,  34.4f,  36.7f,  38.2f,  42.5f,  44.9f,  46.4f,  // 11  96.56064 km given
     12.8f,  14.5f,  17.1f,  19.8f,  22.0f,  23.9f,  26.0f,  28.3f,  30.7f,  32.4f,  36.9f,  39.1f,  40.8f,  // 12 112.65408 km given
      9.8f,  11.0f,  13.4f,  15.2f,  17.0f,  18.8f,  21.0f,  23.2f,  25.2f,  27.0f,  31.0f,  33.2f,  35.0f,  // 13 128.74752 km given
      6.9f,   8.2f,  10.2f,  11.8f,  13.1f,  14.7f,  16.8f,  18.8f,  20.4f,  22.0f,  25.7f,  28.1f,  30.0f,  // 14 144.84096 km given
      4.0f,   5.5f,   7.4f,   8.9f,  10.1f,  11.5f,  13.1f,  14.9f,  16.0f,  17.3f,  21.0f,  23.5f,  25.5f,  // 15 160.93440 km given
      1.5f,   2.9f,   4.8f,   6.0f,   7.2f,   8.4f,   9.9f,  11.1f,  12.5f,  13.7f,  17.1f,  19.8f,  21.8f,  // 16 177.02784 km given
     -1.1f,   0.3f,   2.2f,   3.7f,   4.8f,   5.7f,   7.0f,   8.0f,   9.1f,  10.1f,  13.6f,  16.1f,  18.3f,  // 17 193.12128 km given
     -3.6f,  -2.2f,  -0.3f,   1.0f,   2.0f,   3.0f,   4.1f,   5.2f,   6.2f,   7.1f,  10.3f,  13.0f,  15.0f,  // 18 209.21472 km given
     -5.8f,  -4.8f,  -3.0f,  -1.4f,  -0.3f,   0.6f,   1.7f,   2.7f,   3.8f,   4.6f,   7.8f,  10.4f,  12.4f,  // 19 225.30816 km given
     -8.1f,  -7.0f,  -5.2f,  -3.9f,  -2.7f,  -1.8f,  -0.7f,   0.2f,   1.1f,   2.0f,   5.1f,   8.0f,  10.0f,  // 20 241.40160 km given
    -10.6f,  -9.4f,  -7.6f,  -6.1f,  -5.1f,  -4.2f,  -3.2f,  -2.2f,  -1.3f,  -0.4f,   2.8f,   5.5f,   7.7f,  // 21 257.49504 km given
    -13.0f, -11.7f, -10.0f,  -8.7f,  -7.6f,  -6.6f,  -5.6f,  -4.6f,  -3.6f,  -2.7f,   0.5f,   3.1f,   5.1f,  // 22 273.58848 km given
    -15.1f, -14.0f, -12.2f, -11.0f, -10.0f,  -9.0f,  -8.0f,  -7.0f,  -6.1f,  -5.1f,  -2.1f,   0.6f,   2.8f,  // 23 289.68192 km given
    -17.2f, -16.1f, -14.6f, -13.2f, -12.1f, -11.2f, -10.2f,  -9.2f,  -8.4f,  -7.6f,  -4.5f,  -2.0f,   0.2f,  // 24 305.77536 km given
    -19.2f, -18.3f, -16.9f, -15.6f, -14.6f, -13.6f, -12.5f, -11.6f, -10.6f, -10.0f,  -6.8f,  -4.1f,  -2.0f,  // 25 321.86880 km given
};

// LOWVHF_FM_F5010: distances of DIST30.
constexpr float LOWVHF_FM_F5010[F5010_SIZE] = {
     52.2f,  58.4f,  64.3f,  68.0f,  70.5f,  72.3f,  74.2f,  75.9f,  77.0f,  78.2f,  80.8f,  81.8f,  82.2f,  //  1  16.09344 km given
     40.7f,  47.0f,  53.0f,  56.6f,  59.3f,  61.0f,  63.2f,  64.9f,  66.4f,  67.7f,  71.7f,  74.0f,  75.6f,  //  2  32.18688 km reconstructed
     33.5f,  39.7f,  45.6f,  49.4f,  51.8f,  53.6f,  55.8f,  57.8f,  59.7f,  61.1f,  65.4f,  67.7f,  69.0f,  //  3  48.28032 km reconstructed
     28.9f,  33.3f,  39.3f,  42.9f,  45.5f,  47.3f,  49.7f,  51.8f,  53.8f,  55.3f,  59.2f,  61.6f,  63.2f,  //  4  64.37376 km reconstructed
     25.1f,  28.4f,  33.8f,  37.1f,  39.5f,  41.5f,  44.1f,  46.5f,  48.5f,  49.9f,  53.8f,  56.1f,  57.7f,  //  5  80.46720 km reconstructed
     22.1f,  24.2f,  28.1f,  31.5f,  34.0f,  35.9f,  38.1f,  40.5f,  42.9f,  44.3f,  48.5f,  50.8f,  52.2f,  //  6  96.56064 km reconstructed
     19.9f,  21.7f,  24.4f,  27.2f,  29.4f,  31.0f,  33.3f,  35.5f,  38.1f,  39.6f,  44.0f,  46.1f,  47.7f,  //  7 112.65408 km reconstructed
     18.0f,  19.3f,  21.9f,  23.8f,  25.6f,  27.0f,  29.5f,  31.6f,  33.7f,  35.4f,  39.1f,  41.3f,  43.0f,  //  8 128.74752 km reconstructed
     16.3f,  17.7f,  19.8f,  21.5f,  22.8f,  24.1f,  26.4f,  28.3f,  30.1f,  31.5f,  34.9f,  37.3f,  39.1f,  //  9 144.84096 km reconstructed
     14.5f,  16.1f,  18.2f,  19.8f,  21.0f,  22.0f,  23.9f,  25.5f,  26.9f,  28.0f,  31.3f,  33.8f,  35.7f,  // 10 160.93440 km given
     11.9f,  13.5f,  15.7f,  17.0f,  18.3f,  19.0f,  20.8f,  21.8f,  23.4f,  24.5f,  27.4f,  30.0f,  31.9f,  // 11 177.02784 km reconstructed
      9.3f,  11.0f,  13.2f,  14.8f,  16.0f,  16.5f,  17.9f,  18.8f,  20.0f,  21.0f,  24.0f,  26.2f,  28.4f,  // 12 193.12128 km reconstructed
      6.7f,   8.5f,  10.8f,  12.3f,  13.4f,  13.9f,  15.1f,  16.1f,  17.1f,  18.1f,  20.7f,  23.0f,  25.0f,  // 13 209.21472 km reconstructed
      4.4f,   5.9f,   8.1f,  10.0f,  11.3f,  11.6f,  12.7f,  13.7f,  14.6f,  15.7f,  18.2f,  20.3f,  22.4f,  // 14 225.30816 km reconstructed
      2.1f,   3.8f,   6.0f,   7.6f,   9.0f,   9.3f,  10.4f,  11.4f,  11.9f,  13.2f,  15.5f,  17.8f,  19.9f,  // 15 241.40160 km reconstructed
     -0.5f,   1.4f,   3.7f,   5.5f,   6.8f,   7.1f,   7.9f,   9.1f,   9.5f,  10.9f,  13.3f,  15.2f,  17.5f,  // 16 257.49504 km reconstructed
     -3.0f,  -0.9f,   1.4f,   3.0f,   4.5f,   4.8f,   5.6f,   6.8f,   7.2f,   8.7f,  11.0f,  12.7f,  14.9f,  // 17 273.58848 km reconstructed
     -5.1f,  -3.1f,  -0.7f,   0.9f,   2.2f,   2.5f,   3.2f,   4.5f,   4.7f,   6.4f,   8.4f,  10.1f,  12.5f,  // 18 289.68192 km reconstructed
     -7.3f,  -5.2f,  -3.0f,  -1.2f,   0.3f,   0.4f,   1.1f,   2.4f,   2.4f,   4.0f,   6.0f,   7.4f,   9.9f,  // 19 305.77536 km reconstructed
     -9.3f,  -7.3f,  -5.2f,  -3.5f,  -2.0f,  -1.8f,  -1.2f,   0.1f,   0.2f,   1.7f,   3.8f,   5.2f,   7.6f,  // 20 321.86880 km reconstructed
    -11.4f,  -9.5f,  -7.5f,  -5.8f,  -4.4f,  -4.1f,  -3.4f,  -2.2f,  -2.1f,  -0.6f,   1.5f,   2.9f,   5.3f,  // 21 337.96224 km reconstructed
    -13.5f, -11.7f,  -9.7f,  -8.1f,  -6.7f,  -6.4f,  -5.7f,  -4.5f,  -4.3f,  -2.9f,  -0.8f,   0.7f,   3.1f,  // 22 354.05568 km reconstructed
    -15.5f, -13.8f, -11.9f, -10.3f,  -9.1f,  -8.7f,  -7.9f,  -6.8f,  -6.5f,  -5.2f,  -3.1f,  -1.5f,   0.8f,  // 23 370.14912 km reconstructed
    -17.6f, -16.0f, -14.1f, -12.6f, -11.4f, -10.9f, -10.2f,  -9.1f,  -8.7f,  -7.5f,  -5.3f,  -3.7f,  -1.4f,  // 24 386.24256 km reconstructed
    -19.7f, -18.2f, -16.3f, -14.9f, -13.7f, -13.2f, -12.4f, -11.3f, -10.9f,  -9.8f,  -7.6f,  -5.9f,  -3.7f,  // 25 402.33600 km reconstructed
    -21.7f, -20.3f, -18.5f, -17.2f, -16.1f, -15.5f, -14.7f, -13.6f, -13.1f, -12.1f,  -9.9f,  -8.1f,  -6.0f,  // 26 418.42944 km reconstructed
    -23.8f, -22.5f, -20.8f, -19.5f, -18.4f, -17.8f, -16.9f, -15.9f, -15.4f, -14.4f, -12.2f, -10.3f,  -8.2f,  // 27 434.52288 km reconstructed
    -25.9f, -24.7f, -23.0f, -21.7f, -20.7f, -20.0f, -19.2f, -18.2f, -17.6f, -16.7f, -14.4f, -12.5f, -10.5f,  // 28 450.61632 km reconstructed
    -27.9f, -26.8f, -25.2f, -24.0f, -23.1f, -22.3f, -21.4f, -20.5f, -19.8f, -19.0f, -16.7f, -14.7f, -12.7f,  // 29 466.70976 km reconstructed
    -30.0f, -29.0f, -27.4f, -26.3f, -25.4f, -24.6f, -23.7f, -22.8f, -22.0f, -21.3f, -19.0f, -16.9f, -15.0f,  // 30 482.80320 km given
};

// HIGHVHF_F5050: distances of DIST25.
constexpr float HIGHVHF_F5050[F5050_SIZE] = {
     94.6f, 100.7f, 101.6f, 101.8f, 101.9f, 102.0f, 102.3f, 102.3f, 102.3f, 102.4f, 102.4f, 102.4f, 102.5f,  //  1   1.60934 km given
     82.3f,  88.6f,  92.0f,  93.7f,  94.6f,  95.0f,  95.8f,  96.0f,  96.0f,  96.1f,  96.2f,  96.4f,  96.5f,  //  2   3.21869 km reconstructed
     75.3f,  81.6f,  85.8f,  88.1f,  89.4f,  90.4f,  91.4f,  91.9f,  92.0f,  92.2f,  92.4f,  92.4f,  92.5f,  //  3   4.82803 km reconstructed
     70.3f,  76.4f,  81.0f,  83.6f,  85.4f,  86.8f,  87.9f,  88.4f,  88.9f,  89.2f,  89.8f,  90.0f,  90.2f,  //  4   6.43738 km reconstructed
     66.5f,  72.6f,  77.0f,  79.9f,  82.0f,  83.7f,  85.2f,  85.9f,  86.3f,  86.7f,  87.5f,  87.9f,  88.1f,  //  5   8.04672 km reconstructed
     54.4f,  60.5f,  64.9f,  67.9f,  70.0f,  72.0f,  74.1f,  75.5f,  76.7f,  77.9f,  80.1f,  81.2f,  81.9f,  //  6  16.09344 km reconstructed
     41.6f,  47.7f,  52.3f,  55.3f,  57.7f,  59.6f,  61.9f,  63.4f,  64.9f,  66.2f,  69.9f,  72.4f,  74.2f,  //  7  32.18688 km reconstructed
     32.9f,  38.9f,  43.7f,  46.9f,  49.1f,  51.0f,  53.3f,  55.2f,  57.1f,  58.6f,  62.6f,  65.0f,  66.5f,  //  8  48.28032 km reconstructed
     27.0f,  31.1f,  36.1f,  39.2f,  41.6f,  43.6f,  46.0f,  48.0f,  50.1f,  51.6f,  55.4f,  57.9f,  59.6f,  //  9  64.37376 km reconstructed
     21.8f,  24.9f,  29.4f,  32.2f,  34.5f,  36.7f,  39.2f,  41.6f,  43.6f,  45.1f,  48.9f,  51.3f,  53.0f,  // 10  80.46720 km reconstructed
     17.4f,  19.2f,  22.5f,  25.5f,  27.9f,  29.9f,  32.1f,  34.4f,  36.8f,  38.3f,  42.5f,  45.0f,  46.4f,  // 11  96.56064 km reconstructed
     13.8f,  15.3f,  17.5f,  20.0f,  22.2f,  23.9f,  26.1f,  28.3f,  30.8f,  32.5f,  36.9f,  39.3f,  40.8f,  // 12 112.65408 km reconstructed
     10.6f,  11.5f,  13.7f,  15.3f,  17.2f,  18.8f,  21.0f,  23.2f,  25.4f,  27.2f,  31.1f,  33.4f,  35.0f,  // 13 128.74752 km reconstructed
      7.4f,   8.5f,  10.4f,  11.9f,  13.4f,  14.7f,  16.8f,  18.8f,  20.6f,  22.2f,  25.8f,  28.4f,  30.0f,  // 14 144.84096 km reconstructed
      4.3f,   5.5f,   7.5f,   9.0f,  10.4f,  11.5f,  13.1f,  14.9f,  16.2f,  17.5f,  21.1f,  23.8f,  25.5f,  // 15 160.93440 km given
      1.8f,   2.9f,   4.9f,   6.1f,   7.5f,   8.4f,   9.9f,  11.1f,  12.7f,  13.9f,  17.2f,  20.1f,  21.8f,  // 16 177.02784 km reconstructed
     -0.8f,   0.3f,   2.3f,   3.8f,   5.1f,   5.7f,   7.0f,   8.1f,   9.3f,  10.3f,  13.7f,  16.4f,  18.3f,  // 17 193.12128 km reconstructed
     -3.4f,  -2.2f,  -0.2f,   1.1f,   2.3f,   3.1f,   4.2f,   5.3f,   6.4f,   7.3f,  10.4f,  13.2f,  15.0f,  // 18 209.21472 km reconstructed
     -5.6f,  -4.8f,  -2.9f,  -1.3f,   0.0f,   0.7f,   1.8f,   2.8f,   4.0f,   4.8f,   7.9f,  10.6f,  12.4f,  // 19 225.30816 km reconstructed
     -7.9f,  -6.9f,  -5.1f,  -3.8f,  -2.4f,  -1.7f,  -0.6f,   0.4f,   1.3f,   2.2f,   5.3f,   8.2f,  10.1f,  // 20 241.40160 km reconstructed
    -10.4f,  -9.3f,  -7.5f,  -6.0f,  -4.9f,  -4.1f,  -3.1f,  -2.0f,  -1.2f,  -0.2f,   3.0f,   5.7f,   7.8f,  // 21 257.49504 km reconstructed
    -12.8f, -11.6f,  -9.9f,  -8.6f,  -7.4f,  -6.5f,  -5.5f,  -4.4f,  -3.5f,  -2.5f,   0.7f,   3.3f,   5.2f,  // 22 273.58848 km reconstructed
    -15.0f, -13.9f, -12.1f, -10.9f,  -9.8f,  -8.8f,  -7.8f,  -6.8f,  -6.0f,  -4.9f,  -1.9f,   0.7f,   2.9f,  // 23 289.68192 km reconstructed
    -17.1f, -16.0f, -14.5f, -13.1f, -11.9f, -11.0f, -10.0f,  -8.9f,  -8.3f,  -7.4f,  -4.3f,  -1.9f,   0.3f,  // 24 305.77536 km reconstructed
    -19.1f, -18.2f, -16.8f, -15.5f, -14.4f, -13.4f, -12.3f, -11.3f, -10.5f,  -9.8f,  -6.6f,  -4.0f,  -1.9f,  // 25 321.86880 km given
};

// HIGHVHF_F5010: distances of DIST30.
constexpr float HIGHVHF_F5010[F5010_SIZE] = {
     55.4f,  61.6f,  67.7f,  71.0f,  73.5f,  75.3f,  77.1f,  78.6f,  79.6f,  80.4f,  82.0f,  82.4f,  82.5f,  //  1  16.09344 km given
     43.6f,  49.9f,  56.0f,  59.2f,  61.9f,  63.7f,  65.7f,  67.3f,  68.6f,  69.6f,  72.7f,  74.5f,  75.8f,  //  2  32.18688 km reconstructed
     35.9f,  42.1f,  48.3f,  51.7f,  54.1f,  55.9f,  58.0f,  59.8f,  61.6f,  62.8f,  66.2f,  68.1f,  69.2f,  //  3  48.28032 km reconstructed
     31.0f,  35.4f,  41.5f,  44.8f,  47.4f,  49.3f,  51.5f,  53.4f,  55.4f,  56.6f,  59.9f,  61.9f,  63.3f,  //  4  64.37376 km reconstructed
     26.8f,  30.2f,  35.6f,  38.6f,  41.1f,  43.2f,  45.5f,  47.8f,  49.7f,  51.0f,  54.3f,  56.3f,  57.8f,  //  5  80.46720 km reconstructed
     23.4f,  25.5f,  29.6f,  32.8f,  35.2f,  37.2f,  39.2f,  41.4f,  43.8f,  45.1f,  48.9f,  51.0f,  52.2f,  //  6  96.56064 km reconstructed
     20.8f,  22.7f,  25.5f,  28.1f,  30.3f,  32.0f,  34.0f,  36.1f,  38.6f,  40.2f,  44.2f,  46.2f,  47.7f,  //  7 112.65408 km reconstructed
     18.6f,  20.0f,  22.5f,  24.3f,  26.1f,  27.7f,  29.8f,  31.8f,  33.9f,  35.6f,  39.2f,  41.3f,  42.9f,  //  8 128.74752 km reconstructed
     16.4f,  17.9f,  20.1f,  21.7f,  23.0f,  24.4f,  26.4f,  28.1f,  30.0f,  31.5f,  34.8f,  37.2f,  39.0f,  //  9 144.84096 km reconstructed
     14.3f,  16.0f,  18.1f,  19.6f,  20.8f,  22.0f,  23.5f,  25.0f,  26.4f,  27.7f,  31.0f,  33.6f,  35.5f,  // 10 160.93440 km given
     11.7f,  13.4f,  15.6f,  16.8f,  18.1f,  19.0f,  20.4f,  21.3f,  22.9f,  24.2f,  27.1f,  29.8f,  31.8f,  // 11 177.02784 km reconstructed
      9.1f,  10.9f,  13.1f,  14.6f,  15.8f,  16.4f,  17.5f,  18.4f,  19.5f,  20.7f,  23.7f,  26.0f,  28.2f,  // 12 193.12128 km reconstructed
      6.5f,   8.4f,  10.6f,  12.1f,  13.2f,  13.8f,  14.7f,  15.7f,  16.6f,  17.8f,  20.4f,  22.8f,  24.9f,  // 13 209.21472 km reconstructed
      4.3f,   5.9f,   8.0f,   9.8f,  11.1f,  11.5f,  12.3f,  13.3f,  14.2f,  15.4f,  18.0f,  20.1f,  22.2f,  // 14 225.30816 km reconstructed
      1.9f,   3.7f,   5.9f,   7.4f,   8.9f,   9.3f,  10.0f,  10.9f,  11.5f,  12.9f,  15.3f,  17.7f,  19.8f,  // 15 241.40160 km reconstructed
     -0.7f,   1.3f,   3.6f,   5.3f,   6.6f,   7.0f,   7.6f,   8.7f,   9.1f,  10.6f,  13.0f,  15.1f,  17.4f,  // 16 257.49504 km reconstructed
     -3.1f,  -0.9f,   1.2f,   2.8f,   4.3f,   4.7f,   5.2f,   6.4f,   6.8f,   8.4f,  10.8f,  12.6f,  14.8f,  // 17 273.58848 km reconstructed
     -5.3f,  -3.2f,  -0.9f,   0.7f,   2.1f,   2.4f,   2.9f,   4.1f,   4.3f,   6.1f,   8.2f,  10.0f,  12.4f,  // 18 289.68192 km reconstructed
     -7.4f,  -5.2f,  -3.2f,  -1.4f,   0.1f,   0.3f,   0.7f,   2.0f,   2.0f,   3.7f,   5.9f,   7.3f,   9.8f,  // 19 305.77536 km reconstructed
     -9.5f,  -7.4f,  -5.4f,  -3.7f,  -2.2f,  -2.0f,  -1.5f,  -0.2f,  -0.1f,   1.5f,   3.6f,   5.1f,   7.5f,  // 20 321.86880 km reconstructed
    -11.6f,  -9.6f,  -7.7f,  -6.0f,  -4.5f,  -4.3f,  -3.7f,  -2.5f,  -2.3f,  -0.8f,   1.3f,   2.9f,   5.3f,  // 21 337.96224 km reconstructed
    -13.6f, -11.7f,  -9.9f,  -8.3f,  -6.9f,  -6.6f,  -6.0f,  -4.8f,  -4.5f,  -3.1f,  -0.9f,   0.7f,   3.0f,  // 22 354.05568 km reconstructed
    -15.7f, -13.9f, -12.1f, -10.5f,  -9.2f,  -8.9f,  -8.2f,  -7.1f,  -6.7f,  -5.4f,  -3.2f,  -1.5f,   0.8f,  // 23 370.14912 km reconstructed
    -17.7f, -16.0f, -14.3f, -12.8f, -11.5f, -11.2f, -10.5f,  -9.3f,  -8.9f,  -7.7f,  -5.4f,  -3.7f,  -1.5f,  // 24 386.24256 km reconstructed
    -19.8f, -18.2f, -16.6f, -15.1f, -13.8f, -13.4f, -12.7f, -11.6f, -11.1f, -10.0f,  -7.7f,  -5.8f,  -3.7f,  // 25 402.33600 km reconstructed
    -21.9f, -20.4f, -18.8f, -17.4f, -16.2f, -15.7f, -14.9f, -13.9f, -13.3f, -12.3f, -10.0f,  -8.0f,  -6.0f,  // 26 418.42944 km reconstructed
    -23.9f, -22.5f, -21.0f, -19.7f, -18.5f, -18.0f, -17.2f, -16.2f, -15.5f, -14.6f, -12.2f, -10.2f,  -8.2f,  // 27 434.52288 km reconstructed
    -26.0f, -24.7f, -23.2f, -21.9f, -20.8f, -20.3f, -19.4f, -18.4f, -17.7f, -16.9f, -14.5f, -12.4f, -10.5f,  // 28 450.61632 km reconstructed
    -28.0f, -26.8f, -25.5f, -24.2f, -23.2f, -22.6f, -21.7f, -20.7f, -19.9f, -19.2f, -16.7f, -14.6f, -12.7f,  // 29 466.70976 km reconstructed
    -30.1f, -29.0f, -27.7f, -26.5f, -25.5f, -24.9f, -23.9f, -23.0f, -22.1f, -21.5f, -19.0f, -16.8f, -15.0f,  // 30 482.80320 km given
};

// UHF_F5050: distances of DIST25.
constexpr float UHF_F5050[F5050_SIZE] = {
     92.0f,  97.9f, 100.7f, 101.5f, 101.9f, 102.0f, 102.1f, 102.2f, 102.3f, 102.4f, 102.5f, 102.5f, 102.5f,  //  1   1.60934 km given
     79.6f,  85.7f,  91.0f,  93.3f,  94.5f,  94.9f,  95.5f,  95.8f,  95.9f,  96.0f,  96.2f,  96.5f,  96.5f,  //  2   3.21869 km reconstructed
     72.6f,  78.8f,  84.8f,  87.7f,  89.3f,  90.3f,  91.1f,  91.7f,  91.9f,  92.1f,  92.4f,  92.4f,  92.4f,  //  3   4.82803 km reconstructed
     67.6f,  73.5f,  79.9f,  83.1f,  85.2f,  86.6f,  87.5f,  88.1f,  88.7f,  89.0f,  89.7f,  90.0f,  90.1f,  //  4   6.43738 km reconstructed
     63.8f,  69.7f,  75.9f,  79.4f,  81.8f,  83.5f,  84.8f,  85.5f,  86.0f,  86.4f,  87.4f,  87.8f,  88.0f,  //  5   8.04672 km reconstructed
     51.5f,  57.4f,  63.6f,  67.1f,  69.5f,  71.5f,  73.4f,  74.8f,  76.1f,  77.3f,  79.7f,  80.9f,  81.6f,  //  6  16.09344 km reconstructed
     38.4f,  44.4f,  50.5f,  53.9f,  56.5f,  58.5f,  60.5f,  62.1f,  63.7f,  65.0f,  68.8f,  71.5f,  73.5f,  //  7  32.18688 km reconstructed
     29.5f,  35.4f,  41.5f,  45.0f,  47.4f,  49.3f,  51.4f,  53.2f,  55.2f,  56.6f,  60.8f,  63.6f,  65.4f,  //  8  48.28032 km reconstructed
     23.3f,  27.4f,  33.4f,  36.8f,  39.3f,  41.3f,  43.5f,  45.4f,  47.5f,  48.9f,  53.0f,  55.9f,  58.1f,  //  9  64.37376 km reconstructed
     17.8f,  20.8f,  26.1f,  29.2f,  31.7f,  33.8f,  36.1f,  38.3f,  40.4f,  41.8f,  45.9f,  48.9f,  51.2f,  // 10  80.46720 km reconstructed
     13.2f,  14.9f,  18.8f,  21.9f,  24.4f,  26.4f,  28.4f,  30.6f,  32.9f,  34.3f,  38.9f,  42.1f,  44.2f,  // 11  96.56064 km reconstructed
      9.3f,  10.8f,  13.3f,  15.8f,  18.2f,  19.9f,  21.8f,  23.8f,  26.3f,  27.9f,  32.7f,  35.8f,  38.2f,  // 12 112.65408 km reconstructed
      5.8f,   6.8f,   9.0f,  10.7f,  12.6f,  14.2f,  16.2f,  18.1f,  20.2f,  21.8f,  26.2f,  29.4f,  32.0f,  // 13 128.74752 km reconstructed
      2.4f,   3.4f,   5.3f,   6.7f,   8.2f,   9.5f,  11.4f,  13.0f,  14.7f,  16.2f,  20.3f,  23.9f,  26.7f,  // 14 144.84096 km reconstructed
     -1.0f,   0.2f,   1.9f,   3.2f,   4.6f,   5.7f,   7.1f,   8.5f,   9.7f,  10.8f,  15.0f,  18.8f,  21.8f,  // 15 160.93440 km given
     -3.2f,  -2.0f,  -0.3f,   0.7f,   2.0f,   3.0f,   4.3f,   5.1f,   6.6f,   7.6f,  11.4f,  15.2f,  18.0f,  // 16 177.02784 km reconstructed
     -5.5f,  -4.3f,  -2.6f,  -1.3f,   0.0f,   0.6f,   1.7f,   2.4f,   3.5f,   4.4f,   8.2f,  11.6f,  14.5f,  // 17 193.12128 km reconstructed
     -7.8f,  -6.4f,  -4.7f,  -3.6f,  -2.5f,  -1.7f,  -0.8f,   0.0f,   1.0f,   1.8f,   5.1f,   8.5f,  11.1f,  // 18 209.21472 km reconstructed
     -9.7f,  -8.7f,  -7.0f,  -5.7f,  -4.5f,  -3.8f,  -2.9f,  -2.1f,  -1.0f,  -0.3f,   2.9f,   6.0f,   8.5f,  // 19 225.30816 km reconstructed
    -11.7f, -10.5f,  -8.8f,  -7.8f,  -6.5f,  -5.8f,  -4.9f,  -4.2f,  -3.3f,  -2.5f,   0.5f,   3.7f,   6.0f,  // 20 241.40160 km reconstructed
    -13.9f, -12.6f, -10.9f,  -9.6f,  -8.6f,  -7.9f,  -7.1f,  -6.3f,  -5.4f,  -4.5f,  -1.5f,   1.3f,   3.6f,  // 21 257.49504 km reconstructed
    -16.0f, -14.5f, -12.9f, -11.9f, -10.8f,  -9.9f,  -9.1f,  -8.3f,  -7.3f,  -6.4f,  -3.5f,  -1.0f,   1.0f,  // 22 273.58848 km reconstructed
    -17.9f, -16.5f, -14.7f, -13.8f, -12.9f, -12.0f, -11.2f, -10.3f,  -9.4f,  -8.4f,  -5.9f,  -3.5f,  -1.4f,  // 23 289.68192 km reconstructed
    -19.7f, -18.2f, -16.8f, -15.7f, -14.6f, -13.8f, -13.0f, -12.1f, -11.4f, -10.5f,  -8.0f,  -6.0f,  -4.0f,  // 24 305.77536 km reconstructed
    -21.4f, -20.1f, -18.7f, -17.7f, -16.8f, -15.9f, -15.0f, -14.1f, -13.2f, -12.5f, -10.0f,  -8.0f,  -6.3f,  // 25 321.86880 km given
};

// UHF_F5010: distances of DIST30.
constexpr float UHF_F5010[F5010_SIZE] = {
     52.2f,  58.3f,  64.7f,  68.0f,  70.5f,  72.3f,  74.1f,  75.4f,  76.4f,  77.4f,  79.5f,  80.7f,  81.3f,  //  1  16.09344 km given
     40.5f,  46.6f,  53.0f,  56.3f,  59.0f,  60.8f,  62.8f,  64.1f,  65.5f,  66.6f,  70.2f,  72.7f,  74.6f,  //  2  32.18688 km reconstructed
     32.9f,  39.0f,  45.4f,  48.8f,  51.2f,  53.1f,  55.1f,  56.7f,  58.4f,  59.7f,  63.7f,  66.3f,  67.9f,  //  3  48.28032 km reconstructed
     28.1f,  32.3f,  38.7f,  42.0f,  44.6f,  46.5f,  48.7f,  50.3f,  52.3f,  53.6f,  57.4f,  60.0f,  62.0f,  //  4  64.37376 km reconstructed
     24.0f,  27.2f,  32.8f,  35.9f,  38.3f,  40.5f,  42.7f,  44.7f,  46.6f,  48.0f,  51.8f,  54.3f,  56.4f,  //  5  80.46720 km reconstructed
     20.7f,  22.6f,  26.9f,  30.0f,  32.5f,  34.6f,  36.5f,  38.4f,  40.7f,  42.0f,  46.2f,  49.0f,  50.7f,  //  6  96.56064 km reconstructed
     18.2f,  19.9f,  22.8f,  25.4f,  27.6f,  29.5f,  31.3f,  33.1f,  35.5f,  37.1f,  41.5f,  44.1f,  46.1f,  //  7 112.65408 km reconstructed
     16.1f,  17.2f,  19.9f,  21.7f,  23.5f,  25.2f,  27.2f,  28.8f,  30.9f,  32.6f,  36.5f,  39.1f,  41.3f,  //  8 128.74752 km reconstructed
     14.0f,  15.3f,  17.6f,  19.1f,  20.4f,  22.0f,  23.8f,  25.2f,  26.9f,  28.4f,  32.1f,  35.0f,  37.3f,  //  9 144.84096 km reconstructed
     12.0f,  13.4f,  15.6f,  17.1f,  18.3f,  19.7f,  21.0f,  22.1f,  23.4f,  24.6f,  28.3f,  31.3f,  33.8f,  // 10 160.93440 km given
      9.5f,  10.9f,  13.1f,  14.4f,  15.6f,  16.8f,  17.9f,  18.5f,  20.0f,  21.2f,  24.5f,  27.5f,  30.0f,  // 11 177.02784 km reconstructed
      6.9f,   8.4f,  10.7f,  12.3f,  13.4f,  14.2f,  15.1f,  15.6f,  16.6f,  17.8f,  21.1f,  23.7f,  26.5f,  // 12 193.12128 km reconstructed
      4.4f,   6.0f,   8.3f,   9.7f,  10.9f,  11.7f,  12.3f,  12.9f,  13.8f,  14.9f,  17.8f,  20.6f,  23.1f,  // 13 209.21472 km reconstructed
      2.2f,   3.6f,   5.8f,   7.5f,   8.8f,   9.4f,  10.0f,  10.6f,  11.4f,  12.6f,  15.4f,  17.9f,  20.5f,  // 14 225.30816 km reconstructed
      0.0f,   1.5f,   3.7f,   5.2f,   6.6f,   7.2f,   7.7f,   8.3f,   8.8f,  10.2f,  12.8f,  15.4f,  18.0f,  // 15 241.40160 km reconstructed
     -2.5f,  -0.8f,   1.4f,   3.2f,   4.4f,   4.9f,   5.3f,   6.1f,   6.5f,   8.0f,  10.6f,  12.8f,  15.7f,  // 16 257.49504 km reconstructed
     -4.9f,  -3.0f,  -0.8f,   0.7f,   2.1f,   2.7f,   3.0f,   3.9f,   4.2f,   5.8f,   8.3f,  10.3f,  13.0f,  // 17 273.58848 km reconstructed
     -7.0f,  -5.2f,  -2.9f,  -1.4f,   0.0f,   0.4f,   0.7f,   1.6f,   1.8f,   3.6f,   5.8f,   7.8f,  10.7f,  // 18 289.68192 km reconstructed
     -9.1f,  -7.2f,  -5.1f,  -3.4f,  -1.9f,  -1.6f,  -1.4f,  -0.4f,  -0.4f,   1.3f,   3.5f,   5.1f,   8.0f,  // 19 305.77536 km reconstructed
    -11.1f,  -9.2f,  -7.3f,  -5.6f,  -4.2f,  -3.8f,  -3.6f,  -2.6f,  -2.6f,  -0.9f,   1.3f,   2.9f,   5.8f,  // 20 321.86880 km reconstructed
    -13.1f, -11.3f,  -9.5f,  -7.9f,  -6.5f,  -6.1f,  -5.8f,  -4.8f,  -4.7f,  -3.2f,  -1.0f,   0.7f,   3.5f,  // 21 337.96224 km reconstructed
    -15.1f, -13.4f, -11.6f, -10.1f,  -8.8f,  -8.3f,  -8.0f,  -7.0f,  -6.9f,  -5.4f,  -3.2f,  -1.5f,   1.2f,  // 22 354.05568 km reconstructed
    -17.1f, -15.5f, -13.8f, -12.3f, -11.0f, -10.6f, -10.2f,  -9.3f,  -9.0f,  -7.6f,  -5.4f,  -3.6f,  -1.0f,  // 23 370.14912 km reconstructed
    -19.1f, -17.6f, -15.9f, -14.5f, -13.3f, -12.8f, -12.4f, -11.5f, -11.2f,  -9.8f,  -7.6f,  -5.8f,  -3.3f,  // 24 386.24256 km reconstructed
    -21.0f, -19.7f, -18.1f, -16.8f, -15.6f, -15.1f, -14.6f, -13.7f, -13.3f, -12.1f,  -9.9f,  -8.0f,  -5.5f,  // 25 402.33600 km reconstructed
    -23.0f, -21.8f, -20.3f, -19.0f, -17.9f, -17.3f, -16.8f, -15.9f, -15.4f, -14.3f, -12.1f, -10.2f,  -7.8f,  // 26 418.42944 km reconstructed
    -25.0f, -23.8f, -22.4f, -21.2f, -20.2f, -19.6f, -19.0f, -18.1f, -17.6f, -16.5f, -14.3f, -12.4f, -10.0f,  // 27 434.52288 km reconstructed
    -27.0f, -25.9f, -24.6f, -23.4f, -22.4f, -21.8f, -21.2f, -20.4f, -19.7f, -18.7f, -16.5f, -14.5f, -12.3f,  // 28 450.61632 km reconstructed
    -29.0f, -28.0f, -26.7f, -25.7f, -24.7f, -24.1f, -23.4f, -22.6f, -21.9f, -21.0f, -18.8f, -16.7f, -14.5f,  // 29 466.70976 km reconstructed
    -31.0f, -30.1f, -28.9f, -27.9f, -27.0f, -26.3f, -25.6f, -24.8f, -24.0f, -23.2f, -21.0f, -18.9f, -16.8f,  // 30 482.80320 km given
};

namespace {

// Turns one stored table (distance by distance) into ITPLBV's order
// (distance index fastest).
template <int LX>
constexpr void transpose_grid(const float (&stored)[LX * HAAT13_COUNT],
                              float (&working)[LX * HAAT13_COUNT]) {
  for (int i = 0; i < LX; ++i) {
    for (int j = 0; j < HAAT13_COUNT; ++j) {
      working[i + j * LX] = stored[i * HAAT13_COUNT + j];
    }
  }
}

constexpr WorkingGrids build_working_grid_image() {
  WorkingGrids image{};
  transpose_grid<DIST25_COUNT>(LOWVHF_FM_F5050, image.LOWVHF_FM_F5050);
  transpose_grid<DIST30_COUNT>(LOWVHF_FM_F5010, image.LOWVHF_FM_F5010);
  transpose_grid<DIST25_COUNT>(HIGHVHF_F5050, image.HIGHVHF_F5050);
  transpose_grid<DIST30_COUNT>(HIGHVHF_F5010, image.HIGHVHF_F5010);
  transpose_grid<DIST25_COUNT>(UHF_F5050, image.UHF_F5050);
  transpose_grid<DIST30_COUNT>(UHF_F5010, image.UHF_F5010);
  return image;
}

}  // namespace

constexpr WorkingGrids WORKING_GRID_IMAGE = build_working_grid_image();

}  // namespace zamborix
