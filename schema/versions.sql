/* The versions of the schema applied to this database: 1 is the baseline, every later
   number one script of steps/. A step's row is written in the step's own transaction, so a
   step is recorded exactly when everything it changed is committed. Everyone reads it: the
   program compares the highest version with the one it needs before it opens any window. */

create table SCHEMA_VERSION (
    VERSION integer not null,
    NAME varchar(100) not null,
    APPLIED_AT timestamp default current_timestamp not null,
    APPLIED_BY varchar(63) default current_user not null,
    constraint PK_SCHEMA_VERSION primary key (VERSION)
);

grant select on SCHEMA_VERSION to public;
