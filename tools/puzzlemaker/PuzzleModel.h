#pragma once
// A puzzle model as the maker builds it, before it becomes a .glb.
//
// Model space: x to the right, y up, the picture in the plane z = 0, seen straight on from -z looking
// along +z. The picture is centred on the origin; its longer side measures `size` units.
// Texture coordinates follow glTF: (0, 0) is the picture's top-left corner, v grows downward.
#include <cstdint>
#include <string>
#include <vector>

namespace ts::maker {

struct PieceVertex {
    float x = 0;  // model units, relative to the piece's centre
    float y = 0;
    float u = 0;  // into the picture, 0..1 from the left
    float v = 0;  // into the picture, 0..1 from the top
};

// One shard: a convex polygon, fan-triangulated, counter-clockwise seen from the viewer.
struct PuzzlePiece {
    double centreX = 0;  // model units: the centre of the piece's bounding box, its node's translation
    double centreY = 0;
    std::vector<PieceVertex> vertices;   // the polygon's corners in order
    std::vector<std::uint16_t> indices;  // triangle list into `vertices`
};

struct PuzzleModel {
    std::string name;  // the root node's name, after the picture
    double size = 0;   // model units spanned by the picture's longer side
    int pictureWidth = 0;
    int pictureHeight = 0;
    std::vector<PuzzlePiece> pieces;
};

}  // namespace ts::maker
