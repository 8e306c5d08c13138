/* The floor of a run's reading: runs SQL statements (one a line on standard input) through the
 * ODBC driver manager and fetches every value of every row, doing nothing else with them.
 * Prints "<seconds> <statements> <rows> <values>".
 * Build: gcc -O2 -o odbc-fetch odbc-fetch.c -lodbc
 * Use:   odbc-fetch "Driver={...};Database=:memory:;StepAPI=1;" < statements.sql */
#include <sql.h>
#include <sqlext.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

/* Returns monotonic seconds as a double, so the elapsed time is not affected by changes to the
   wall clock. */
static double now(void) {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec + ts.tv_nsec * 1e-9;
}

/* Exits with 2 on a wrong argument count and with 1 on a failed connection or statement. The
   connection's output buffer is filled but never read. */
int main(int argc, char **argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: odbc-fetch CONNECTION-STRING < statements\n");
        return 2;
    }
    SQLHENV env;
    SQLHDBC dbc;
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
    /* ODBC 3 behaviour is set on the environment before the connection handle is allocated from
       it. */
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, (SQLPOINTER)SQL_OV_ODBC3, 0);
    SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
    SQLCHAR out[1024];
    SQLSMALLINT outLength;
    if (!SQL_SUCCEEDED(SQLDriverConnect(dbc, NULL, (SQLCHAR *)argv[1], SQL_NTS, out, sizeof out,
                                        &outLength, SQL_DRIVER_NOPROMPT))) {
        fprintf(stderr, "odbc-fetch: cannot connect\n");
        return 1;
    }
    /* Both buffers are static, which keeps the 1 MiB line and the wide-text fetch buffer off the
       stack. */
    static char line[1 << 20];
    static SQLWCHAR text[4096];
    long statements = 0, rows = 0, values = 0;
    const double start = now();
    while (fgets(line, sizeof line, stdin)) {
        /* Cuts the line at the first CR or LF, so Windows line ends never reach the driver. Empty
           lines are skipped and not counted as statements. */
        line[strcspn(line, "\r\n")] = 0;
        if (!*line)
            continue;
        SQLHSTMT stmt;
        SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt);
        if (!SQL_SUCCEEDED(SQLExecDirect(stmt, (SQLCHAR *)line, SQL_NTS))) {
            fprintf(stderr, "odbc-fetch: failed: %.200s\n", line);
            return 1;
        }
        ++statements;
        SQLSMALLINT columns = 0;
        SQLNumResultCols(stmt, &columns);
        /* Each statement's column types are read once, before fetching, and then pick how every
           value is fetched; at most 256 columns are looked at. */
        SQLSMALLINT types[256];
        for (SQLUSMALLINT c = 1; c <= columns && c <= 256; ++c) {
            SQLCHAR name[256];
            SQLSMALLINT nameLength, digits, nullable;
            SQLULEN size;
            SQLDescribeCol(stmt, c, name, sizeof name, &nameLength, &types[c - 1], &size, &digits,
                           &nullable);
        }
        /* A statement with no result columns fetches nothing. Each fetched row counts one value
           per column, NULLs included. */
        while (columns > 0 && SQL_SUCCEEDED(SQLFetch(stmt))) {
            ++rows;
            for (SQLUSMALLINT c = 1; c <= columns && c <= 256; ++c) {
                SQLLEN indicator;
                switch (types[c - 1]) {
                    case SQL_INTEGER:
                    case SQL_SMALLINT:
                    case SQL_TINYINT:
                    case SQL_BIGINT:
                    case SQL_BIT: {
                        SQLBIGINT v;
                        SQLGetData(stmt, c, SQL_C_SBIGINT, &v, sizeof v, &indicator);
                        break;
                    }
                    case SQL_REAL:
                    case SQL_FLOAT:
                    case SQL_DOUBLE: {
                        SQLDOUBLE v;
                        SQLGetData(stmt, c, SQL_C_DOUBLE, &v, sizeof v, &indicator);
                        break;
                    }
                    default:
                        /* Every other type is fetched as wide text. A value longer than the buffer
                           returns SQL_SUCCESS_WITH_INFO with a truncated part, so the loop repeats
                           until the whole value has been read. */
                        while (SQLGetData(stmt, c, SQL_C_WCHAR, text, sizeof text, &indicator) ==
                               SQL_SUCCESS_WITH_INFO) {
                        }
                }
                ++values;
            }
        }
        /* The statement handle is freed before the next line is read, so no result outlives its
           statement. */
        SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    }
    /* Prints the elapsed seconds to three places, then the statement, row and value counts. */
    printf("%.3f %ld %ld %ld\n", now() - start, statements, rows, values);
    SQLDisconnect(dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    return 0;
}
