#pragma once

#include <string>

// The drive report of the followed train: rows of an HTML table with what
// the driver did well or badly, and the points scored out of those possible.
class DriveReport
{
public:
    // An empty row only scores.
    void Add(const std::string& row, float points, float possible)
    {
        rows_ += row;
        score_ += points;
        possible_ += possible;
    }
    const std::string& GetRows() const { return rows_; }
    double GetScore() const { return score_; }
    double GetPossible() const { return possible_; }

private:
    std::string rows_;
    double score_ = 0.0;
    double possible_ = 0.0;
};
